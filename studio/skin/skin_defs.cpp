#include "skin_defs.h"

namespace {

bool g_desktopCompositionDisabled = false;

std::unique_ptr<Gdiplus::Font> FontOf(const Gdiplus::FontFamily* family, Gdiplus::REAL size, INT style,
                                      Gdiplus::Unit unit) {
  if (family == nullptr || family->GetLastStatus() != Gdiplus::Ok || !family->IsAvailable()) return nullptr;
  auto font = std::make_unique<Gdiplus::Font>(family, size, style, unit);
  return font->IsAvailable() ? std::move(font) : nullptr;
}

}  // namespace

std::unique_ptr<Gdiplus::Font> MakeSkinFont(const wchar_t* family, Gdiplus::REAL size, INT style,
                                            Gdiplus::Unit unit) {
  Gdiplus::FontFamily named(family);
  if (auto font = FontOf(&named, size, style, unit)) return font;
  // The C++ wrapper answers null here when the system has no generic sans-serif family.
  if (auto font = FontOf(Gdiplus::FontFamily::GenericSansSerif(), size, style, unit)) return font;
  for (const wchar_t* name : {L"Liberation Sans", L"Tahoma", L"DejaVu Sans"}) {
    Gdiplus::FontFamily fallback(name);
    if (auto font = FontOf(&fallback, size, style, unit)) return font;
  }
  return std::make_unique<Gdiplus::Font>(family, size, style, unit);
}

bool IsDesktopCompositionDisabledFlag() { return g_desktopCompositionDisabled; }
void SetDesktopCompositionDisabledFlag(bool disabled) { g_desktopCompositionDisabled = disabled; }
