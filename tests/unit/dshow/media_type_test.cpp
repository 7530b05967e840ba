// CMediaType and the AM_MEDIA_TYPE helpers: deep copies, ownership of the format block and
// of pUnk, comparison, format-block sizing and partial matching.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ds_media_type.h"

namespace {

// An IUnknown that counts its references, to watch pUnk being held and released.
class CountedUnknown : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid != IID_IUnknown) return E_NOINTERFACE;
    *ppv = this;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  ULONG refs = 1;
};

CMediaType VideoType() {
  CMediaType type(&MEDIATYPE_Video);
  type.SetSubtype(&MEDIASUBTYPE_RGB24);
  type.SetFormatType(&FORMAT_VideoInfo);
  BYTE* format = type.AllocFormatBuffer(sizeof(VIDEOINFOHEADER));
  for (ULONG i = 0; i < type.FormatLength(); ++i) format[i] = static_cast<BYTE>(i);
  type.SetSampleSize(230400);
  return type;
}

TEST(MediaTypeTest, EmptyTypeHasNoFormatAndFixedOneByteSamples) {
  const CMediaType type;
  EXPECT_FALSE(type.IsValid());
  EXPECT_EQ(type.Format(), nullptr);
  EXPECT_EQ(type.FormatLength(), 0u);
  EXPECT_TRUE(type.IsFixedSize());
  EXPECT_EQ(type.GetSampleSize(), 1u);
  EXPECT_TRUE(type.IsPartiallySpecified());
}

TEST(MediaTypeTest, CopiesAreDeepAndIndependent) {
  CMediaType original = VideoType();
  CMediaType copy(original);
  ASSERT_TRUE(copy == original);
  EXPECT_NE(copy.Format(), original.Format());
  EXPECT_EQ(copy.GetSampleSize(), 230400u);

  copy.Format()[5] ^= 0xFF;
  EXPECT_TRUE(copy != original);
  EXPECT_EQ(original.Format()[5], 5);

  CMediaType assigned;
  assigned = original;
  EXPECT_TRUE(assigned == original);
  assigned = assigned;  // self-assignment keeps the type
  EXPECT_TRUE(assigned == original);

  CMediaType moved(std::move(assigned));
  EXPECT_TRUE(moved == original);
  EXPECT_EQ(assigned.Format(), nullptr);  // NOLINT(bugprone-use-after-move)
}

TEST(MediaTypeTest, PunkIsHeldByEveryCopyAndReleasedWithIt) {
  CountedUnknown unknown;
  {
    CMediaType type = VideoType();
    type.pUnk = &unknown;
    unknown.AddRef();  // the type's own reference
    {
      CMediaType copy(type);
      EXPECT_EQ(unknown.refs, 3u);
      AM_MEDIA_TYPE* created = CreateMediaType(&copy);
      ASSERT_NE(created, nullptr);
      EXPECT_EQ(unknown.refs, 4u);
      EXPECT_TRUE(MediaTypesEqual(*created, type));
      EXPECT_NE(created->pbFormat, type.pbFormat);
      DeleteMediaType(created);
      EXPECT_EQ(unknown.refs, 3u);
    }
    EXPECT_EQ(unknown.refs, 2u);
    AM_MEDIA_TYPE plain{};
    ASSERT_EQ(CopyMediaType(&plain, &type), S_OK);
    EXPECT_EQ(unknown.refs, 3u);
    FreeMediaType(plain);
    EXPECT_EQ(plain.pbFormat, nullptr);
    EXPECT_EQ(plain.pUnk, nullptr);
    EXPECT_EQ(unknown.refs, 2u);
  }
  EXPECT_EQ(unknown.refs, 1u);
  DeleteMediaType(nullptr);  // allowed
}

struct CompareCase {
  const char* name;
  void (*change)(CMediaType&);
  bool equal;
};

class MediaTypeCompareTest : public testing::TestWithParam<CompareCase> {};

TEST_P(MediaTypeCompareTest, ComparesTypeGuidsAndFormatBytesOnly) {
  const CMediaType base = VideoType();
  CMediaType other = base;
  GetParam().change(other);
  EXPECT_EQ(other == base, GetParam().equal);
  EXPECT_EQ(MediaTypesEqual(other, base), GetParam().equal);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, MediaTypeCompareTest,
    testing::Values(
        CompareCase{"Nothing", [](CMediaType&) {}, true},
        CompareCase{"MajorType", [](CMediaType& t) { t.SetType(&MEDIATYPE_Audio); }, false},
        CompareCase{"Subtype", [](CMediaType& t) { t.SetSubtype(&MEDIASUBTYPE_RGB32); }, false},
        CompareCase{"FormatType",
                    [](CMediaType& t) { t.SetFormatType(&FORMAT_VideoInfo2); }, false},
        CompareCase{"FormatLength",
                    [](CMediaType& t) { t.ReallocFormatBuffer(t.FormatLength() + 1); }, false},
        CompareCase{"LastFormatByte",
                    [](CMediaType& t) { t.Format()[t.FormatLength() - 1] ^= 1; }, false},
        CompareCase{"NoFormat", [](CMediaType& t) { t.ResetFormatBuffer(); }, false},
        CompareCase{"SampleSize", [](CMediaType& t) { t.SetSampleSize(7); }, true},
        CompareCase{"VariableSize", [](CMediaType& t) { t.SetVariableSize(); }, true},
        CompareCase{"TemporalCompression",
                    [](CMediaType& t) { t.SetTemporalCompression(true); }, true}),
    [](const testing::TestParamInfo<CompareCase>& info) { return std::string(info.param.name); });

TEST(MediaTypeTest, FormatBlockSizing) {
  CMediaType type;
  BYTE* block = type.AllocFormatBuffer(8);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(type.FormatLength(), 8u);
  for (ULONG i = 0; i < 8; ++i) EXPECT_EQ(block[i], 0);
  std::memcpy(block, "ABCDEFGH", 8);

  // Growing keeps the leading bytes and zeroes the rest; shrinking keeps what fits.
  block = type.ReallocFormatBuffer(12);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::memcmp(block, "ABCDEFGH\0\0\0\0", 12), 0);
  block = type.ReallocFormatBuffer(3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(type.FormatLength(), 3u);
  EXPECT_EQ(std::memcmp(block, "ABC", 3), 0);

  const BYTE data[] = {9, 8, 7, 6};
  ASSERT_TRUE(type.SetFormat(data, sizeof(data)));
  EXPECT_EQ(type.FormatLength(), 4u);
  EXPECT_EQ(std::memcmp(type.Format(), data, 4), 0);

  type.ResetFormatBuffer();
  EXPECT_EQ(type.Format(), nullptr);
  EXPECT_EQ(type.FormatLength(), 0u);
}

struct PartialCase {
  const char* name;
  CMediaType (*partial)();
  bool matches;
};

class MediaTypePartialTest : public testing::TestWithParam<PartialCase> {};

TEST_P(MediaTypePartialTest, NullGuidsMatchAnything) {
  const CMediaType full = VideoType();
  const CMediaType partial = GetParam().partial();
  EXPECT_EQ(full.MatchesPartial(&partial), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Partials, MediaTypePartialTest,
    testing::Values(
        PartialCase{"Empty", [] { return CMediaType(); }, true},
        PartialCase{"SameMajor", [] { return CMediaType(&MEDIATYPE_Video); }, true},
        PartialCase{"OtherMajor", [] { return CMediaType(&MEDIATYPE_Audio); }, false},
        PartialCase{"OtherSubtype",
                    [] {
                      CMediaType t(&MEDIATYPE_Video);
                      t.SetSubtype(&MEDIASUBTYPE_RGB32);
                      return t;
                    },
                    false},
        PartialCase{"SameFormatTypeNoBlock",
                    [] {
                      CMediaType t;
                      t.SetFormatType(&FORMAT_VideoInfo);
                      return t;
                    },
                    true},
        PartialCase{"Identical", [] { return VideoType(); }, true},
        PartialCase{"OtherFormatBytes",
                    [] {
                      CMediaType t = VideoType();
                      t.Format()[0] = 0xEE;
                      return t;
                    },
                    false}),
    [](const testing::TestParamInfo<PartialCase>& info) { return std::string(info.param.name); });

}  // namespace
