#include "overlay_gdi.h"

#include "overlay_rules.h"

namespace vcam {

namespace {

std::unique_ptr<Gdiplus::Font> FontOf(const Gdiplus::FontFamily* family, float size) {
  if (!family || family->GetLastStatus() != Gdiplus::Ok) return nullptr;
  auto font = std::make_unique<Gdiplus::Font>(family, size, Gdiplus::FontStyleRegular,
                                              Gdiplus::UnitPoint);
  if (font->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return font;
}

}  // namespace

std::unique_ptr<Gdiplus::Font> MakeTextFont(const wchar_t* faceName, float size) {
  // The generic family may be missing altogether: GDI+ then hands back no family at all.
  const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif();
  Gdiplus::FontFamily named(faceName ? faceName : L"");
  const Gdiplus::FontFamily* family = named.GetLastStatus() == Gdiplus::Ok ? &named : generic;
  if (auto font = FontOf(family, size)) return font;
  return FontOf(generic, size);
}

std::unique_ptr<Gdiplus::Brush> MakeTextBrush(COLORREF colour) {
  return std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(TextArgb(colour)));
}

}  // namespace vcam
