#pragma once
// The encoder profile through the XML DOM of MSXML 3.0 (class DOMDocument, version 3.0):
// the document built from the element tree, and its file written so that a failure never
// leaves a partial file behind or damages the file it was to replace.

#include <windows.h>
#include <msxml2.h>
#include <wrl/client.h>

#include <string>

#include "encoder_profile_rules.h"

namespace vexlo::exporting {

// MSXML 3.0's DOMDocument: {F5078F32-C551-11D3-89B9-0000F81FE221}.
inline constexpr CLSID kDomDocument30Clsid = {
    0xf5078f32, 0xc551, 0x11d3, {0x89, 0xb9, 0x00, 0x00, 0xf8, 0x1f, 0xe2, 0x21}};

// A new, empty document (in process or out of process); null when no such component is
// installed. COM must be initialised on the calling thread.
Microsoft::WRL::ComPtr<IXMLDOMDocument> CreateProfileDocument();

// Appends the declaration and ROOT with everything under it to the empty document DOC, in
// document order; each element gets its text before it is appended, and an element without
// text gets no text node at all. The first failing call's result, else S_OK.
HRESULT BuildProfileDocument(IXMLDOMDocument* doc, const ProfileElement& root);

// Saves DOC to PATH through a temporary file in PATH's folder, which replaces PATH only once
// the whole document was saved; on any failure the temporary file is removed, PATH is left
// as it was, and ERROR (when given) says what failed. A read-only file at PATH is never
// replaced.
bool SaveDocumentReplacing(IXMLDOMDocument* doc, const std::wstring& path, std::wstring* error);

}  // namespace vexlo::exporting
