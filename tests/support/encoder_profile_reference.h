#pragma once
// Our reference of the encoder profile, written out by hand from the encoder's format: one
// element a line, its depth in dots, its text after " = " (none: no content). The values
// that follow the export choice are {audio}, {datarate}, {outputsize}, {url} and {stream}.
// ReferenceProfile() reads it into elements for the tests to compare with, element by
// element, and ReferenceXml() gives the text the saved document must hold.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace exporttest {

inline constexpr wchar_t kReferenceOutline[] = LR"(flashmedialiveencoder_profile
. preset
. . name = Custom
. . description
. capture
. . video
. . . device = Vexlo Streaming VirtualCam
. . . crossbar_input = 0
. . . frame_rate = 25.00
. . . size
. . . . width = 1920
. . . . height = 1080
. . audio
. . . device = {audio}
. . . crossbar_input = 0
. . . sample_rate = 22050
. . . channels = 1
. . . input_volume = 75
. process
. . video
. . . preserve_aspect
. encode
. . video
. . . format = H.264
. . . datarate = {datarate}
. . . outputsize = {outputsize}
. . . advanced
. . . . profile = Baseline
. . . . level = 5.1
. . . . keyframe_frequency = 5 Seconds
. . . autoadjust
. . . . enable = false
. . . . maxbuffersize = 1
. . . . dropframes
. . . . . enable = false
. . . . degradequality
. . . . . enable = false
. . . . . minvideobitrate
. . . . . preservepfq = false
. . audio
. . . format = MP3
. . . datarate = 48
. restartinterval
. . days
. . hours
. . minutes
. reconnectinterval
. . attempts
. . interval
. output
. . rtmp
. . . url = {url}
. . . backup_url
. . . stream = {stream}
. metadata
. . entry
. . . key = author
. . . value
. . entry
. . . key = copyright
. . . value
. . entry
. . . key = description
. . . value
. . entry
. . . key = keywords
. . . value
. . entry
. . . key = rating
. . . value
. . entry
. . . key = title
. . . value
. preview
. . video
. . . input
. . . . zoom = 25%
. . audio
. log
. . level = 100
. . directory = C:\Users
)";

// One element of the reference in document order (pre-order), with its depth below the
// root.
struct ReferenceElement {
  int depth;
  std::wstring name;
  std::wstring text;
};

// The reference with every {placeholder} replaced by VALUES (a placeholder whose value is
// empty leaves the element without content).
inline std::vector<ReferenceElement> ReferenceProfile(
    const std::map<std::wstring, std::wstring>& values) {
  std::vector<ReferenceElement> elements;
  const std::wstring outline = kReferenceOutline;
  size_t start = 0;
  while (start < outline.size()) {
    size_t end = outline.find(L'\n', start);
    if (end == std::wstring::npos) end = outline.size();
    std::wstring line = outline.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    int depth = 0;
    while (line.compare(0, 2, L". ") == 0) {
      ++depth;
      line.erase(0, 2);
    }
    ReferenceElement element{depth, line, {}};
    const size_t equals = line.find(L" = ");
    if (equals != std::wstring::npos) {
      element.name = line.substr(0, equals);
      element.text = line.substr(equals + 3);
      if (element.text.size() > 2 && element.text.front() == L'{' && element.text.back() == L'}') {
        const auto value = values.find(element.text.substr(1, element.text.size() - 2));
        element.text = value == values.end() ? L"<missing value>" : value->second;
      }
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

inline std::wstring EscapeXmlText(const std::wstring& text) {
  std::wstring escaped;
  for (const wchar_t c : text) {
    if (c == L'&') escaped += L"&amp;";
    else if (c == L'<') escaped += L"&lt;";
    else if (c == L'>') escaped += L"&gt;";
    else escaped += c;
  }
  return escaped;
}

// The elements as an XML document writes them: no whitespace between elements, an element
// without content as <name/>.
inline std::wstring ReferenceXml(const std::vector<ReferenceElement>& elements) {
  std::wstring xml;
  std::vector<std::wstring> open;
  for (size_t i = 0; i < elements.size(); ++i) {
    const ReferenceElement& e = elements[i];
    while (int(open.size()) > e.depth) {
      xml += L"</" + open.back() + L">";
      open.pop_back();
    }
    const bool hasChildren = i + 1 < elements.size() && elements[i + 1].depth > e.depth;
    if (hasChildren) {
      xml += L"<" + e.name + L">";
      open.push_back(e.name);
    } else if (e.text.empty()) {
      xml += L"<" + e.name + L"/>";
    } else {
      xml += L"<" + e.name + L">" + EscapeXmlText(e.text) + L"</" + e.name + L">";
    }
  }
  while (!open.empty()) {
    xml += L"</" + open.back() + L">";
    open.pop_back();
  }
  return xml;
}

}  // namespace exporttest
