// Every settings record of the window, read entry by entry with the widths of the properties'
// declared types, ends exactly at its last byte and names only properties its class has.
#include "ui/window1_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/minifier.h"
#include "framework/controls/label.h"
#include "framework/controls/push_button.h"
#include "framework/controls/tab_panel.h"
#include "framework/controls/text_area.h"
#include "framework/controls/timer.h"
#include "framework/controls/window.h"
#include "ui/window1.h"

namespace {

// Steps through packed settings records, in which an entry is a property name, a blank and a value
// whose length depends on the property's type. WalkRecord looks each name up in the class, asks
// ValueWidth for the value's size and moves on, so a wrong width puts the walk out of step with
// the names that follow. The tests compare the entry counts with a table and pin two pieces of the
// bytes exactly.
size_t ValueWidth(PropertyType type, const std::string& record, size_t at) {
  switch (type) {
    case PropertyType::Int32:
      return 4;
    case PropertyType::Boolean:
      return 1;
    case PropertyType::Color:
      return 3;
    case PropertyType::String: {
      // This width is longer than the whole record, so the caller's position passes the end and
      // its check fails, without a read past the string.
      if (at + 4 > record.size()) return record.size() + 1;  // cut: reported by the caller
      size_t length = 0;
      // The most significant byte comes first: 00 00 00 0e gives 14, for a width of 18. The cast
      // keeps bytes from 0x80 up from being sign-extended where char is signed.
      for (size_t i = 0; i < 4; ++i) length = length << 8 | static_cast<uint8_t>(record[at + i]);
      return 4 + length;
    }
  }
  return 0;
}

// Walks the record; returns the number of entries, failing the test on any malformed entry.
size_t WalkRecord(const std::string& record, const ClassInfo& info, const char* what) {
  size_t at = 0;
  size_t entries = 0;
  while (at < record.size()) {
    const size_t blank = record.find(' ', at);
    EXPECT_NE(blank, std::string::npos) << what << ": a name without its blank";
    // EXPECT lets the function run on, so it must leave here; npos would spoil the sums below.
    if (blank == std::string::npos) return entries;
    const std::string name = record.substr(at, blank - at);
    const PropertyDef* property = info.FindProperty(name);
    EXPECT_NE(property, nullptr) << what << ": " << info.Name() << " has no " << name;
    if (property == nullptr) return entries;
    // For a four-letter name at 0 the blank is at 4, so a Boolean puts the next entry at 4 + 1 + 1
    // = 6.
    at = blank + 1 + ValueWidth(property->type, record, blank + 1);
    EXPECT_LE(at, record.size()) << what << ": the value of " << name << " is cut";
    ++entries;
  }
  EXPECT_EQ(at, record.size()) << what;
  return entries;
}

}  // namespace

TEST(Window1Settings, EveryRecordEndsAtItsLastByte) {
  namespace s = window1_settings;
  struct RecordCase {
    const std::string& record;
    const ClassInfo& info;
    const char* what;
    size_t entries;
  };
  // The counts catch an entry that was added or dropped while the record can still be walked to
  // its end.
  const RecordCase cases[] = {
      {s::Window1(), Window1::StaticClass(), "Window1", 22},
      {s::TabPanel1(), TabPanel::StaticClass(), "TabPanel1", 25},
      {s::txtJSOutput(), TextArea::StaticClass(), "txtJSOutput", 41},
      {s::txtCSSOutput(), TextArea::StaticClass(), "txtCSSOutput", 41},
      {s::btnJSLoad(), PushButton::StaticClass(), "btnJSLoad", 26},
      {s::btnJSSave(), PushButton::StaticClass(), "btnJSSave", 26},
      {s::btnCSSLoad(), PushButton::StaticClass(), "btnCSSLoad", 26},
      {s::btnCSSSave(), PushButton::StaticClass(), "btnCSSSave", 26},
      {s::lblJSLink(), Label::StaticClass(), "lblJSLink", 29},
      {s::lblCSSLink(), Label::StaticClass(), "lblCSSLink", 29},
      {s::lblCSSLink1(), Label::StaticClass(), "lblCSSLink1", 29},
      {s::lblCSSLink11(), Label::StaticClass(), "lblCSSLink11", 29},
      {s::Minifier1(), Window1::Minifier1Class(), "Minifier1", 3},
      {s::Timer1(), Window1::Timer1Class(), "Timer1", 2},
  };
  for (const RecordCase& c : cases) {
    EXPECT_EQ(WalkRecord(c.record, c.info, c.what), c.entries) << c.what;
  }
}

TEST(Window1Settings, TheTimerRecordIsItsTwentyBytes) {
  const unsigned char expected[] = {0x4D, 0x6F, 0x64, 0x65, 0x20, 0x00, 0x00, 0x00, 0x00, 0x50,
                                    0x65, 0x72, 0x69, 0x6F, 0x64, 0x20, 0x00, 0x00, 0x03, 0xE8};
  // sizeof gives the length, as the zero bytes would end a plain C string early.
  EXPECT_EQ(window1_settings::Timer1(),
            std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(Window1Settings, TheTabDefinitionHoldsBothCaptionsSeparatedByACarriageReturn) {
  const std::string& record = window1_settings::TabPanel1();
  // The count 4 keeps the literal's zero bytes; 0x0e is 14, the 10 + 1 + 3 characters of the text
  // that follows.
  const std::string entry =
      std::string("TabDefinition ") + std::string("\0\0\0\x0e", 4) + "JavaScript\rCSS";
  EXPECT_NE(record.find(entry), std::string::npos);
}
