#pragma once
// AM_MEDIA_TYPE helpers and CMediaType, an AM_MEDIA_TYPE that owns its format block and its
// pUnk reference. A CMediaType has no data of its own and no virtual functions, so it can be
// passed wherever an AM_MEDIA_TYPE* is expected.

#include <windows.h>
#include <dshow.h>

// Frees the format block and releases pUnk; the structure itself stays.
void FreeMediaType(AM_MEDIA_TYPE& type);
// FreeMediaType, then frees the structure (task memory). Accepts null.
void DeleteMediaType(AM_MEDIA_TYPE* type);
// Deep copy into target, whose old contents are overwritten, not freed. On failure (out of
// memory) target has no format block and the result is E_OUTOFMEMORY.
HRESULT CopyMediaType(AM_MEDIA_TYPE* target, const AM_MEDIA_TYPE* source);
// A deep copy in task memory, for callers that free it with DeleteMediaType; null on failure.
AM_MEDIA_TYPE* CreateMediaType(const AM_MEDIA_TYPE* source);
// Equal major type, subtype, format type, format length and format bytes. The sample-size
// fields and pUnk do not take part: they do not describe the data.
bool MediaTypesEqual(const AM_MEDIA_TYPE& a, const AM_MEDIA_TYPE& b);

class CMediaType : public AM_MEDIA_TYPE {
 public:
  // An empty type: all GUIDs null, no format, fixed-size samples of 1 byte.
  CMediaType();
  explicit CMediaType(const GUID* majorType);
  // Deep copies. When memory runs out the copy has no format block and IsValid is false.
  CMediaType(const AM_MEDIA_TYPE& other);  // NOLINT(google-explicit-constructor)
  CMediaType(const CMediaType& other);
  CMediaType(CMediaType&& other) noexcept;
  ~CMediaType();

  CMediaType& operator=(const AM_MEDIA_TYPE& other);
  CMediaType& operator=(const CMediaType& other);
  CMediaType& operator=(CMediaType&& other) noexcept;
  bool operator==(const CMediaType& other) const { return MediaTypesEqual(*this, other); }
  bool operator!=(const CMediaType& other) const { return !(*this == other); }

  // Replaces this type with a deep copy of other; E_OUTOFMEMORY leaves it empty.
  HRESULT Set(const AM_MEDIA_TYPE& other);
  // Frees everything and returns to the empty type.
  void InitMediaType();
  // A type is valid once it names a major type.
  bool IsValid() const { return majortype != GUID_NULL; }

  const GUID* Type() const { return &majortype; }
  void SetType(const GUID* type) { majortype = *type; }
  const GUID* Subtype() const { return &subtype; }
  void SetSubtype(const GUID* type) { subtype = *type; }
  const GUID* FormatType() const { return &formattype; }
  void SetFormatType(const GUID* type) { formattype = *type; }

  bool IsFixedSize() const { return bFixedSizeSamples != FALSE; }
  bool IsTemporalCompressed() const { return bTemporalCompression != FALSE; }
  // The fixed sample size, or 0 for variable-size samples.
  ULONG GetSampleSize() const { return IsFixedSize() ? lSampleSize : 0; }
  // Fixed-size samples of size bytes; 0 means variable size.
  void SetSampleSize(ULONG size);
  void SetVariableSize() { bFixedSizeSamples = FALSE; }
  void SetTemporalCompression(bool compressed) { bTemporalCompression = compressed; }

  BYTE* Format() const { return pbFormat; }
  ULONG FormatLength() const { return cbFormat; }
  // A zeroed format block of length bytes in place of the old one (kept if already that
  // long). Null when memory runs out; the type then has no format block.
  BYTE* AllocFormatBuffer(ULONG length);
  // Resizes the format block keeping its leading bytes; new bytes are zero. Null when memory
  // runs out; the old block then stays.
  BYTE* ReallocFormatBuffer(ULONG length);
  // Copies length bytes into a new format block; false when memory runs out.
  bool SetFormat(const BYTE* data, ULONG length);
  void ResetFormatBuffer();

  // A partially specified type leaves the major type or the format type null.
  bool IsPartiallySpecified() const;
  // True when every GUID that partial names (not null) is equal here, and, if partial
  // carries a format block, the blocks are equal too.
  bool MatchesPartial(const CMediaType* partial) const;
};

static_assert(sizeof(CMediaType) == sizeof(AM_MEDIA_TYPE), "CMediaType must add no data");
