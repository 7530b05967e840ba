// The rules the studio's windows and the filter call: names and paths, unsaved changes,
// labels, new scene, ids and stacking.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <list>
#include <memory>

#include "layer_stacking.h"
#include "profile_paths.h"
#include "profile_test_support.h"
#include "unsaved_changes.h"

using namespace vexlo;
using namespace vexlo::test;

TEST(ProfileNames, LoadDialogAcceptsOnlyAFinalFirstDotPro) {
  const struct {
    const wchar_t* path;
    bool accepted;
  } cases[] = {
      {L"C:\\Users\\me\\scene.pro", true},
      {L"C:\\My.profiles\\scene.pro", false},
      {L"C:\\Users\\me\\scene.PRO", false},
      {L"C:\\Users\\me\\scene.Pro", false},
      {L"C:\\Users\\me\\scene.pro.bak", false},
      {L"C:\\Users\\me\\scene.prox", false},
      {L"C:\\Users\\me\\scene", false},
      {L".pro", true},
      {L"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::wstring(c.path).size());
    EXPECT_EQ(IsProfilePathAccepted(c.path), c.accepted);
  }
}

TEST(ProfileNames, SuggestedNameAndFixedPlaces) {
  SYSTEMTIME at{};
  at.wYear = 2013;
  at.wMonth = 10;
  at.wDay = 16;
  at.wHour = 14;
  at.wMinute = 25;
  at.wSecond = 30;
  EXPECT_EQ(SuggestedProfileName(at), L"Profile20131016142530.pro");
  at = SYSTEMTIME{};
  at.wYear = 2024;
  at.wMonth = 1;
  at.wDay = 2;
  at.wHour = 3;
  at.wMinute = 4;
  at.wSecond = 5;
  EXPECT_EQ(SuggestedProfileName(at), L"Profile20240102030405.pro");

  EXPECT_EQ(DefaultProfilePath(L"C:\\Vexlo"), L"C:\\Vexlo\\profile.pro");
  EXPECT_EQ(DefaultProfilePath(L"C:\\"), L"C:\\profile.pro");
  EXPECT_EQ(TemporaryProfilePath(L"C:\\Vexlo"), L"C:\\Vexlo\\Tempprofile");
  EXPECT_EQ(ModuleDirectory(nullptr), ProgramDirectory());
}

TEST(ProfileNames, LoadProfileRecordHoldsThePathZeroTerminated) {
  LoadProfileArgs args;
  std::memset(&args, 0xCC, sizeof(args));
  ASSERT_TRUE(MakeLoadProfileArgs(L"C:\\p.pro", args));
  EXPECT_EQ(std::wstring(args.Path), L"C:\\p.pro");
  EXPECT_EQ(args.Path[kMaxPathChars - 1], L'\0');  // the rest is zeroed
  EXPECT_TRUE(MakeLoadProfileArgs(std::wstring(kMaxPathChars - 1, L'a'), args));
  EXPECT_FALSE(MakeLoadProfileArgs(std::wstring(kMaxPathChars, L'a'), args));
}

TEST(SceneState, LabelsAndNewScene) {
  LayerRecord marquee = TextLayer(0, L"m");
  marquee.Text.Marquee = 1;
  EXPECT_EQ(LayerLabel(ScreenLayer(0, 0)), L"Screen");
  EXPECT_EQ(LayerLabel(ImageLayer(0, L"a")), L"Image");
  EXPECT_EQ(LayerLabel(TextLayer(0, L"t")), L"Text");
  EXPECT_EQ(LayerLabel(marquee), L"Marquee");
  EXPECT_EQ(LayerLabel(CameraLayer(0)), L"Camera");
  marquee.Label = LayerLabel(marquee);
  EXPECT_EQ(LabelLength(marquee), 8);

  StudioScene scene;
  scene.Layers = {CameraLayer(1), TextLayer(0, L"t")};
  scene.Snapshot = scene.Layers;
  EXPECT_TRUE(SceneHasCamera(scene.Layers));
  StartNewScene(scene);
  EXPECT_TRUE(scene.Layers.empty());
  EXPECT_TRUE(scene.Snapshot.empty());
  EXPECT_TRUE(scene.NeverSaved);
  EXPECT_FALSE(SceneHasCamera(scene.Layers));
}

TEST(UnsavedChanges, WhatCountsAsAChange) {
  const SceneList saved = {TextLayer(3, L"Hello"), CameraLayer(2), ImageLayer(1, L"C:\\a.png"),
                           ScreenLayer(0, 0.25f)};
  const float nan = std::nanf("");
  const struct {
    const char* name;
    std::function<void(SceneList&)> edit;
    bool changed;
  } cases[] = {
      {"nothing", [](SceneList&) {}, false},
      {"text colour", [](SceneList& s) { s[0].Text.Color = 0x000000FF; }, false},
      {"text face and size", [](SceneList& s) { s[0].Text.FaceName[0] = L'X'; s[0].Text.FontSize = 9; }, false},
      {"label, row, selection and id", [](SceneList& s) { s[0].Label = L"Text"; s[0].Row.Top = 5; s[0].Selected = 1; s[0].Id = 8; }, false},
      {"camera placement", [](SceneList& s) { s[1].Camera.Placement.Left = 0.5f; }, false},
      {"text moved a little", [](SceneList& s) { s[0].Text.Placement.Left = std::nextafter(s[0].Text.Placement.Left, 1.0f); }, true},
      {"text words", [](SceneList& s) { s[0].Text.Text[0] = L'J'; }, true},
      {"marquee", [](SceneList& s) { s[0].Text.Marquee = 1; }, true},
      {"fast", [](SceneList& s) { s[0].Text.Fast = 1; }, true},
      {"slow", [](SceneList& s) { s[0].Text.Slow = 1; }, true},
      {"hidden", [](SceneList& s) { s[1].Visible = 0; }, true},
      {"image path case", [](SceneList& s) { s[2].Image.Path[0] = L'c'; }, true},
      {"image resized", [](SceneList& s) { s[2].Image.Placement.Height = 0.5f; }, true},
      {"screen source", [](SceneList& s) { s[3].Screen.Source.Top = 0.1f; }, true},
      {"screen moved", [](SceneList& s) { s[3].Screen.Placement.Top = 0.9f; }, true},
      {"NaN placement", [nan](SceneList& s) { s[3].Screen.Placement.Width = nan; }, true},
      {"kind", [](SceneList& s) { s[1].Kind = 7; }, true},
      {"order", [](SceneList& s) { std::swap(s[1], s[2]); }, true},
      {"layer removed", [](SceneList& s) { s.pop_back(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneList now = saved;
    c.edit(now);
    EXPECT_EQ(HasUnsavedChanges(now, saved), c.changed);
  }

  // A NaN is a difference even against the same NaN.
  SceneList withNan = saved;
  withNan[3].Screen.Placement.Width = nan;
  EXPECT_TRUE(HasUnsavedChanges(withNan, withNan));
  EXPECT_TRUE(RealsDiffer(nan, nan));
  EXPECT_FALSE(RealsDiffer(0.0f, -0.0f));
}

namespace {

struct TestLayer {
  int32_t Id = -1;
  int32_t Kind = 0;
  char Name = '?';
};

template <class List>
std::string Order(const List& list) {
  std::string order;
  for (const auto& element : list) {
    if constexpr (requires { element->Name; }) {
      order += element->Name + std::to_string(element->Id) + " ";
    } else {
      order += element.Name + std::to_string(element.Id) + " ";
    }
  }
  return order;
}

std::vector<TestLayer> ThreeAdded() {
  std::vector<TestLayer> list;
  for (char name : {'a', 'b', 'c'}) AddLayerOnTop(list, TestLayer{-1, 0, name});
  return list;
}

}  // namespace

TEST(LayerStacking, AddMoveRemove) {
  const struct {
    const char* name;
    std::function<bool(std::vector<TestLayer>&)> step;
    bool applied;
    const char* order;  // topmost first
  } cases[] = {
      {"three adds", [](auto&) { return true; }, true, "c2 b1 a0 "},
      {"0 above 2", [](auto& l) { return MoveLayer(l, 2, 0, false); }, true, "a2 c1 b0 "},
      {"2 above 0", [](auto& l) { return MoveLayer(l, 0, 2, false); }, true, "b2 c1 a0 "},
      {"2 to bottom", [](auto& l) { return MoveLayer(l, 1, 2, true); }, true, "b2 a1 c0 "},
      {"above itself", [](auto& l) { return MoveLayer(l, 1, 1, false); }, true, "c2 b1 a0 "},
      {"unknown moved id", [](auto& l) { return MoveLayer(l, 2, 7, false); }, false, "c2 b1 a0 "},
      {"unknown target id", [](auto& l) { return MoveLayer(l, 7, 0, false); }, false, "c2 b1 a0 "},
      {"remove middle", [](auto& l) { return RemoveLayer(l, LayerKind::Screen, 1); }, true, "c2 a0 "},
      {"remove middle, add", [](auto& l) { RemoveLayer(l, 0, 1); AddLayerOnTop(l, TestLayer{-1, 0, 'd'}); return true; }, true, "d3 c2 a0 "},
      {"remove with wrong kind", [](auto& l) { return RemoveLayer(l, LayerKind::Text, 1); }, false, "c2 b1 a0 "},
      {"remove, then move renumbers", [](auto& l) { RemoveLayer(l, 0, 1); return MoveLayer(l, 2, 0, false); }, true, "a1 c0 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TestLayer> list = ThreeAdded();
    EXPECT_EQ(c.step(list), c.applied);
    EXPECT_EQ(Order(list), c.order);
  }
}

TEST(LayerStacking, SameRulesForListsOfPointers) {
  std::list<std::unique_ptr<TestLayer>> scene;
  EXPECT_EQ(NextLayerId(scene), 0);
  for (char name : {'a', 'b', 'c'}) {
    AddLayerOnTop(scene, std::make_unique<TestLayer>(TestLayer{-1, 2, name}));
  }
  EXPECT_EQ(Order(scene), "c2 b1 a0 ");
  EXPECT_TRUE(MoveLayer(scene, 0, 2, true));
  EXPECT_EQ(Order(scene), "b2 a1 c0 ");
  EXPECT_TRUE(RemoveLayer(scene, LayerKind::Text, 1));
  EXPECT_EQ(AddLayerOnTop(scene, std::make_unique<TestLayer>(TestLayer{-1, 2, 'd'})), 3);
  EXPECT_EQ(Order(scene), "d3 b2 c0 ");

  SceneList studio;  // the studio's own records follow the same rules
  EXPECT_EQ(AddLayerOnTop(studio, TextLayer(-1, L"x")), 0);
  EXPECT_EQ(AddLayerOnTop(studio, CameraLayer(-1)), 1);
  EXPECT_TRUE(MoveLayer(studio, 0, 1, true));
  EXPECT_EQ(studio[0].Kind, 2);
  EXPECT_EQ(studio[0].Id, 1);
  EXPECT_EQ(studio[1].Id, 0);
}
