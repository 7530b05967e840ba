#pragma once
// The control gallery: one skinned layered dialog holding one of every skinned control, and
// a companion window whose radios share groups with the gallery's.

#include <memory>

#include "image_button.h"
#include "image_check_box.h"
#include "image_radio.h"
#include "image_slider.h"
#include "image_static2.h"
#include "transparent_dlg.h"

// Logs each composition with the window's size.
class CLoggedDlg : public CTransparentDlg {
 public:
  using CTransparentDlg::CTransparentDlg;
  void Compose() override;
  static void LogRadios();

 protected:
  virtual const char* Name() const = 0;

 private:
  int m_nCompositions = 0;
};

class CCompanionDlg : public CLoggedDlg {
 public:
  CCompanionDlg();
  CImageRadio m_speed;
  CImageRadio m_size;

 protected:
  const char* Name() const override { return "companion"; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  int OnCreate(LPCREATESTRUCT create);
  void OnRadio(UINT id);

  DECLARE_MESSAGE_MAP()
};

class CGalleryDlg : public CLoggedDlg {
 public:
  CGalleryDlg(bool openWarning, bool withCompanion);

  // Windowless control ids.
  static constexpr int kAddButton = 4;
  static constexpr int kToggleButton = 18;
  static constexpr int kMuteBox = 7;
  static constexpr int kHdIndicator = 2;
  static constexpr int kVolumeSlider = 14;
  static constexpr int kDisabledSlider = 15;
  static constexpr int kTitle = 30;
  // Where the gallery sits on the screen.
  static constexpr POINT kPlace{20, 20};

 protected:
  const char* Name() const override { return "gallery"; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCT create);
  LRESULT OnSkinClick(WPARAM id, LPARAM);
  LRESULT OnSkinRedrawLogged(WPARAM, LPARAM);
  LRESULT OnOpenWarning(WPARAM, LPARAM);
  void OnRadio(UINT id);
  void OnMarquee();
  void OnLink();
  void OnWarningButton();
  void OnClose();

 private:
  void CreateWindowlessControls();
  void PlaceWindowedControls();

  CImageWnd m_close;
  CImageWnd m_warning;
  CImageCheckBox2 m_marquee;
  CImageRadio m_size1080, m_size720;
  CImageRadio m_speedSlow, m_speedMiddle, m_speedFast;
  CImageStatic2 m_label, m_link;
  CImageCheckBox* m_pMuteBox = nullptr;
  CImageSlider* m_pVolume = nullptr;
  bool m_bOpenWarning;
  bool m_bWithCompanion;
  std::unique_ptr<CCompanionDlg> m_companion;

  DECLARE_MESSAGE_MAP()
};
