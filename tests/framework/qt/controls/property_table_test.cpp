// The property tables through which designed settings reach the platform's classes: every
// setting a record can carry is there with its type, and a record applies entry by entry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/controls/label.h"
#include "framework/controls/mouse_cursor.h"
#include "framework/controls/push_button.h"
#include "framework/controls/tab_panel.h"
#include "framework/controls/text_area.h"
#include "framework/controls/timer.h"
#include "framework/controls/window.h"
#include "framework/core/settings_record.h"
#include "framework/qt/desktop_test_support.h"

namespace {

using desktop_test::AddBuilt;
using desktop_test::DesktopTest;
using desktop_test::TestWindow;

// Keeps the expected property tables as data and compares them with what the classes report, then
// sends whole records through SetProperties and reads the values back with the getters. Tables
// gives each class its name, base and settings, and With adds the shared control settings to a
// class's own. The first test looks these up one by one, the second needs a window with built
// controls, and the last hands a bare Timer a record written out as bytes. A setting has to be
// entered here by hand before the first test can tell whether the class has it.
struct Setting {
  const char* name;
  PropertyType type;
};

// One class and what its ClassInfo must report. The info and base pointers refer to the objects
// behind StaticClass, so the base is checked by identity and not by its name.
struct TableCase {
  const ClassInfo* info;
  const char* name;
  const ClassInfo* base;
  std::vector<Setting> settings;  // the class's own and its bases'
};

using P = PropertyType;

// The 22 settings of RectControl itself, which the controls derived from it must offer too. A
// setting added to RectControl goes in here once and is then expected of TabPanel, TextArea,
// PushButton and Label as well.
const std::vector<Setting> kRectControlSettings = {
    {"Name", P::String},
    {"Index", P::Int32},
    {"Left", P::Int32},
    {"Top", P::Int32},
    {"Width", P::Int32},
    {"Height", P::Int32},
    {"LockLeft", P::Boolean},
    {"LockTop", P::Boolean},
    {"LockRight", P::Boolean},
    {"LockBottom", P::Boolean},
    {"TabPanelIndex", P::Int32},
    {"TabIndex", P::Int32},
    {"TabStop", P::Boolean},
    {"Visible", P::Boolean},
    {"Enabled", P::Boolean},
    {"HelpTag", P::String},
    {"AutoDeactivate", P::Boolean},
    {"TextFont", P::String},
    {"Bold", P::Boolean},
    {"Italic", P::Boolean},
    {"Underline", P::Boolean},
    {"InitialParent", P::String},
};

// Takes its argument by value, so the caller's list can be extended and returned without touching
// the shared one. For TabPanel, 3 settings of its own and the 22 shared ones give 25 to look up.
std::vector<Setting> With(std::vector<Setting> own) {
  own.insert(own.end(), kRectControlSettings.begin(), kRectControlSettings.end());
  return own;
}

// Classes that derive straight from Object spell out their full list. That is why Window has its
// own Width, Height and Visible entries and does not go through With. MouseCursor has an empty
// list, so for it the test checks the name, the base and that an unknown setting is not found.
std::vector<TableCase> Tables() {
  return {
      {&Window::StaticClass(),
       "Window",
       &Object::StaticClass(),
       {{"Placement", P::Int32},
        {"Width", P::Int32},
        {"Height", P::Int32},
        {"MinWidth", P::Int32},
        {"MinHeight", P::Int32},
        {"MaxWidth", P::Int32},
        {"MaxHeight", P::Int32},
        {"Frame", P::Int32},
        {"Composite", P::Boolean},
        {"HasBackColor", P::Boolean},
        {"BackColor", P::Color},
        {"Title", P::String},
        {"Visible", P::Boolean},
        {"FullScreen", P::Boolean},
        {"MenuBarVisible", P::Boolean},
        {"CloseButton", P::Boolean},
        {"Resizeable", P::Boolean},
        {"LiveResize", P::Boolean},
        {"MaximizeButton", P::Boolean},
        {"MinimizeButton", P::Boolean},
        {"FullScreenButton", P::Boolean},
        {"MacProcID", P::Int32}}},
      {&RectControl::StaticClass(), "RectControl", &Object::StaticClass(), kRectControlSettings},
      {&TabPanel::StaticClass(), "TabPanel", &RectControl::StaticClass(),
       With({{"TabDefinition", P::String}, {"SmallTabs", P::Boolean}, {"Value", P::Int32}})},
      {&TextArea::StaticClass(), "TextArea", &RectControl::StaticClass(),
       With({{"Border", P::Boolean},
             {"Multiline", P::Boolean},
             {"ScrollbarHorizontal", P::Boolean},
             {"ScrollbarVertical", P::Boolean},
             {"Styled", P::Boolean},
             {"UseFocusRing", P::Boolean},
             {"TextColor", P::Color},
             {"BackColor", P::Color},
             {"Format", P::String},
             {"HideSelection", P::Boolean},
             {"Text", P::String},
             {"Mask", P::String},
             {"ReadOnly", P::Boolean},
             {"LimitText", P::Int32},
             {"AcceptTabs", P::Boolean},
             {"Alignment", P::Int32},
             {"AutomaticallyCheckSpelling", P::Boolean},
             {"DataSource", P::String},
             {"DataField", P::String}})},
      {&PushButton::StaticClass(), "PushButton", &RectControl::StaticClass(),
       With({{"Caption", P::String},
             {"Default", P::Boolean},
             {"Cancel", P::Boolean},
             {"ButtonStyle", P::Int32}})},
      {&Label::StaticClass(), "Label", &RectControl::StaticClass(),
       With({{"Text", P::String},
             {"TextAlign", P::Int32},
             {"TextColor", P::Color},
             {"Multiline", P::Boolean},
             {"Selectable", P::Boolean},
             {"Transparent", P::Boolean},
             {"DataSource", P::String},
             {"DataField", P::String}})},
      {&Timer::StaticClass(),
       "Timer",
       &Object::StaticClass(),
       {{"Mode", P::Int32}, {"Period", P::Int32}}},
      {&MouseCursor::StaticClass(), "MouseCursor", &Object::StaticClass(), {}},
  };
}

using PropertyTables = DesktopTest;

}  // namespace

TEST(PropertyTable, HoldsEverySettingOfTheClassWithItsType) {
  // The vector returned by Tables is a temporary, but a range-based for keeps it alive until the
  // loop ends, so the references into it stay valid.
  for (const TableCase& table : Tables()) {
    EXPECT_EQ(table.info->Name(), table.name);
    EXPECT_EQ(table.info->Base(), table.base) << table.name;
    for (const Setting& setting : table.settings) {
      // The lookup starts at the class under test even for settings that belong to its base.
      // "Left" asked of PushButton therefore has to be found through RectControl.
      const PropertyDef* property = table.info->FindProperty(setting.name);
      // Must be an ASSERT, since the next line reads through the pointer. It ends the whole test
      // at the first missing setting, so later classes are not checked in that run; the message
      // gives the class and setting.
      ASSERT_NE(property, nullptr) << table.name << "." << setting.name;
      EXPECT_EQ(property->type, setting.type) << table.name << "." << setting.name;
    }
    // A name no class has must come back as null. Without this, a lookup that always returned some
    // property could satisfy the null check above.
    EXPECT_EQ(table.info->FindProperty("NoSuchSetting"), nullptr) << table.name;
  }
}

TEST_F(PropertyTables, ARecordReachesEachSettingOfAControl) {
  // Declared outside the lambda so that the controls can still be reached once the window has been
  // built.
  std::shared_ptr<TextArea> area;
  std::shared_ptr<Label> label;
  std::shared_ptr<PushButton> button;
  BuildWindow([&](TestWindow& w) {
    area = AddBuilt<TextArea>(w, "area");
    label = AddBuilt<Label>(w, "label");
    button = AddBuilt<PushButton>(w, "button");
  });
  // The keys are the names from the property table, which can differ from the C++ methods:
  // "Multiline" is read back with MultiLine and "ScrollbarVertical" with ScrollBarVertical.
  // Position and size get four different numbers, 40, 52, 120 and 60, so two settings that were
  // mixed up would show. ReadOnly stands before Text, and the text must still arrive: read-only
  // stops the user, not an assignment.
  SetProperties(*area, Record()
                           .String("Name", "txtOut")
                           .Int32("Left", 40)
                           .Int32("Top", 52)
                           .Int32("Width", 120)
                           .Int32("Height", 60)
                           .Boolean("Multiline", false)
                           .Boolean("ScrollbarHorizontal", true)
                           .Boolean("ScrollbarVertical", false)
                           .Colour("TextColor", Color{1, 2, 3})
                           .Boolean("ReadOnly", true)
                           .Int32("LimitText", 9)
                           .String("Text", "abc"));
  EXPECT_EQ(area->Name(), "txtOut");
  EXPECT_EQ(area->Left(), 40);
  EXPECT_EQ(area->Top(), 52);
  EXPECT_EQ(area->Width(), 120);
  EXPECT_EQ(area->Height(), 60);
  EXPECT_FALSE(area->MultiLine());
  EXPECT_TRUE(area->ScrollBarHorizontal());
  EXPECT_FALSE(area->ScrollBarVertical());
  // The extra parentheses are needed because the preprocessor does not treat braces as grouping
  // and would split the colour at its commas into separate macro arguments.
  EXPECT_EQ(area->TextColor(), (Color{1, 2, 3}));
  EXPECT_TRUE(area->ReadOnly());
  EXPECT_EQ(area->LimitText(), 9);
  EXPECT_EQ(area->Text(), "abc");

  // Underline is not among Label's own settings but comes from RectControl, so this record has to
  // reach the label and its base in one call.
  SetProperties(*label, Record()
                            .String("Text", "a link")
                            .Int32("TextAlign", 2)
                            .Boolean("Underline", true)
                            .Boolean("Selectable", true)
                            .Boolean("Transparent", false));
  EXPECT_EQ(label->Text(), "a link");
  EXPECT_EQ(label->TextAlign(), 2);
  EXPECT_TRUE(label->Underline());
  EXPECT_TRUE(label->Selectable());
  EXPECT_FALSE(label->Transparent());

  // Caption, Default, Cancel and ButtonStyle belong to the button itself; Enabled and HelpTag are
  // inherited.
  SetProperties(*button, Record()
                             .String("Caption", "Open")
                             .Boolean("Default", true)
                             .Boolean("Cancel", true)
                             .Int32("ButtonStyle", 0)
                             .Boolean("Enabled", false)
                             .String("HelpTag", "opens a file"));
  EXPECT_EQ(button->Caption(), "Open");
  EXPECT_TRUE(button->Default());
  EXPECT_TRUE(button->Cancel());
  EXPECT_FALSE(button->Enabled());
  EXPECT_EQ(button->HelpTag(), "opens a file");
}

TEST(PropertyTable, ATimerTakesItsModeAndPeriodFromTheTwentyByteRecord) {
  auto timer = std::make_shared<Timer>();
  // Each entry is a name, a space and four bytes of value: 5 + 4 for Mode and 7 + 4 for Period
  // make 20. The length has to be passed because the bytes contain zeros, and a string built from
  // the bare literal would stop after "Mode ". The high byte comes first, so 00 00 03 e8 is 3 *
  // 256 + 232 = 1000.
  const std::string record("Mode \0\0\0\0Period \0\0\x03\xe8", 20);
  SetProperties(*timer, record);
  EXPECT_EQ(timer->Mode(), Timer::kModeOff);
  EXPECT_EQ(timer->Period(), 1000);
}
