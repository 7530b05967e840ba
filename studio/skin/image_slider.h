#pragma once
// CImageSlider: a windowless horizontal slider, value 0 to 1. The track fills from the left
// up to the value and the thumb hangs below the track.

#include "image_control.h"
#include "skin_image.h"

// The value a pointer at x gives a slider starting at left with width: clamped to 0-1.
float SliderValueAt(float x, float left, float width);
// Where the thumb's left edge goes: under the value, centred by half the thumb's width.
float SliderThumbLeft(float left, float width, float value, int thumbWidth);

class CImageSlider : public CImageControl {
 public:
  CImageSlider(SkinImagePtr track, SkinImagePtr filledTrack, SkinImagePtr thumb, SkinImagePtr disabledThumb,
               int controlId, HWND owner, float x, float y, float width, float height);

  int HandleMouse(UINT message, float x, float y) override;
  // Ends a drag (the release may never come); the look does not change: 0.
  int ResetState() override;
  void Draw(Gdiplus::Graphics& graphics) override;

  void SetValue(float value);
  float m_fValue = 0;
  bool IsDragging() const { return m_bDragging; }

 private:
  bool InHitRect(float x, float y) const;

  SkinImagePtr m_track, m_filledTrack, m_thumb, m_disabledThumb;
  bool m_bDragging = false;
};
