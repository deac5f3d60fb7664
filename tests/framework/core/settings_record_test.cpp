/*
 * Writes settings records with Record, applies them with SetProperties and checks both the bytes
 * and what reached the object. An entry is a name, one blank and a value whose width depends on
 * the property's type, with numbers stored high byte first. SetProperties finds the properties
 * through the object's Class(), base classes included, and calls their setters in record order.
 * The setters of Base and Sample add their names to the shared list `calls`, which shows that
 * order, and also that a malformed record has called no setter at all.
 */
#include "framework/core/settings_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"

namespace {

// A base with one property and a subclass with one of each type, recording every set.
class Base : public Object {
 public:
  static const ClassInfo& StaticClass() {
    // Built on the first call, during which the parent's StaticClass() runs first, so the parent
    // reference is there before this info points to it. Being static, the info stays valid for
    // each object that returns it.
    static const ClassInfo info("Base", &Object::StaticClass(),
                                {Int32Property<Base>("Depth", &Base::SetDepth)});
    return info;
  }
  // Virtual, so that code holding just an Object& reaches the properties of the actual class.
  const ClassInfo& Class() const override { return StaticClass(); }
  void SetDepth(int32_t value) {
    depth = value;
    calls.push_back("Depth");
  }
  int32_t depth = 7;
  // Kept in Base, so that the setters of both classes write into one list and their order across
  // the classes can be compared.
  std::vector<std::string> calls;
};

class Sample : public Base {
 public:
  static const ClassInfo& StaticClass() {
    // Depth is not listed again; a record reaches it through the link to Base.
    static const ClassInfo info("Sample", &Base::StaticClass(),
                                {Int32Property<Sample>("Period", &Sample::SetPeriod),
                                 BooleanProperty<Sample>("MultiLine", &Sample::SetMultiLine),
                                 ColorProperty<Sample>("TextColor", &Sample::SetTextColor),
                                 StringProperty<Sample>("Title", &Sample::SetTitle)});
    return info;
  }
  const ClassInfo& Class() const override { return StaticClass(); }
  void SetPeriod(int32_t value) {
    period = value;
    calls.push_back("Period");
  }
  void SetMultiLine(bool value) {
    multi_line = value;
    calls.push_back("MultiLine");
  }
  void SetTextColor(Color value) {
    text_color = value;
    calls.push_back("TextColor");
  }
  void SetTitle(const std::string& value) {
    title = value;
    calls.push_back("Title");
  }
  int32_t period = 0;
  bool multi_line = false;
  Color text_color;
  std::string title = "untouched";
};

// Takes ints because a value such as 0xFF would be a narrowing error in a braced list of signed
// chars. Pushing byte by byte also keeps zeros, at which a string built from a plain literal would
// end.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Applies `record` from a heap block of exactly its size, so that the address sanitizer
// catches any read past its last byte.
void ApplyExactly(Object& object, const std::string& record) {
  auto block = std::make_unique<char[]>(record.size());
  // string::copy copies nothing for an empty record; std::copy's memmove into a block of
  // size 0 draws GCC 12's array-bounds warning in an optimised build.
  record.copy(block.get(), record.size());
  // The block has no terminating zero, so the view has to carry the length.
  SetProperties(object, std::string_view(block.get(), record.size()));
}

}  // namespace

TEST(SettingsRecord, TheTimerRecordIsTheTwentyBytesOfTheDesign) {
  // "Mode" and its blank take 5 bytes, its value 4, "Period" and its blank 7, its value 4: 20 in
  // all. 1000 is 3 * 256 + 232, hence 03 E8 at the end.
  const std::string expected = Bytes({0x4D, 0x6F, 0x64, 0x65, 0x20, 0x00, 0x00, 0x00, 0x00, 0x50,
                                      0x65, 0x72, 0x69, 0x6F, 0x64, 0x20, 0x00, 0x00, 0x03, 0xE8});
  EXPECT_EQ(Record().Int32("Mode", 0).Int32("Period", 1000).Bytes(), expected);
}

TEST(SettingsRecord, EachTypeIsWrittenInItsOwnWidth) {
  EXPECT_EQ(Record().Int32("A", -2).Bytes(), Bytes({'A', ' ', 0xFF, 0xFF, 0xFF, 0xFE}));
  EXPECT_EQ(Record().Boolean("B", true).Boolean("C", false).Bytes(),
            Bytes({'B', ' ', 1, 'C', ' ', 0}));
  EXPECT_EQ(Record().Colour("D", Color{0x12, 0x34, 0x56}).Bytes(),
            Bytes({'D', ' ', 0x12, 0x34, 0x56}));
  EXPECT_EQ(Record().String("E", "hi").Bytes(), Bytes({'E', ' ', 0, 0, 0, 2, 'h', 'i'}));
  // An empty string still writes its four length bytes; without them the reader would take the
  // next entry's name for a length.
  EXPECT_EQ(Record().String("F", "").Bytes(), Bytes({'F', ' ', 0, 0, 0, 0}));
}

TEST(SettingsRecord, EveryTypeRoundTripsInRecordOrderThroughTheSetters) {
  Sample sample;
  // The explicit length counts a, the zero, b and the two bytes of the last letter. Without it the
  // string would end after "a".
  const std::string title("a\0b\xC3\xA9", 5);  // a zero byte inside, then UTF-8
  // The order differs from the one in which Sample lists its properties, so the check of `calls`
  // at the end tells record order from class order. The two numbers are the ends of the Int32
  // range.
  const Record record = Record()
                            .String("Title", title)
                            .Int32("Period", kLowestInt32)
                            .Colour("TextColor", Color{0, 0, 255})
                            .Boolean("MultiLine", true)
                            .Int32("Depth", 2147483647);
  ApplyExactly(sample, record.Bytes());
  EXPECT_EQ(sample.title, title);
  EXPECT_EQ(sample.period, kLowestInt32);
  EXPECT_EQ(sample.text_color, (Color{0, 0, 255}));
  EXPECT_TRUE(sample.multi_line);
  EXPECT_EQ(sample.depth, 2147483647) << "a property of a base class";
  const std::vector<std::string> order = {"Title", "Period", "TextColor", "MultiLine", "Depth"};
  EXPECT_EQ(sample.calls, order);
}

TEST(SettingsRecord, NamesMatchWithoutRegardToCase) {
  Sample sample;
  ApplyExactly(sample, Record().Boolean("Multiline", true).Int32("pERIOD", 5).Bytes());
  EXPECT_TRUE(sample.multi_line);
  EXPECT_EQ(sample.period, 5);
}

TEST(SettingsRecord, AnyNonZeroBooleanByteIsTrue) {
  Sample sample;
  // Put together by hand, since Record writes a true Boolean as 1.
  ApplyExactly(sample, "MultiLine " + Bytes({0x02}));
  EXPECT_TRUE(sample.multi_line);
}

TEST(SettingsRecord, AnEmptyRecordSetsNothing) {
  Sample sample;
  ApplyExactly(sample, "");
  EXPECT_TRUE(sample.calls.empty());
}

struct MalformedCase {
  std::string record;
  std::string message_part;
  std::string shows;
};

TEST(SettingsRecord, AMalformedRecordThrowsNamingTheEntryAndTheClassAndSetsNothing) {
  // A sound first entry makes the bad one entry 2, counted from 1, and gives a reader that sets
  // values while it parses something to set too early.
  const std::string good = Record().Int32("Period", 9).Bytes();
  // The cases cut an entry at each place where it can end early. With a length of 5 and "abc"
  // behind it, 5 bytes are needed and 3 remain. Four FF bytes must be read as the unsigned
  // 4294967295; as a signed number they would be -1 and pass a plain "more than remains" check.
  const MalformedCase cases[] = {
      {good + "Period", "\"Period\" has no blank", "a name runs to the end"},
      {good + "Period " + Bytes({0, 0, 1}), "needs 4 bytes, but only 3 remain", "Int32 cut short"},
      {good + "MultiLine ", "needs 1 bytes, but only 0 remain", "Boolean missing"},
      {good + "TextColor " + Bytes({1, 2}), "needs 3 bytes, but only 2 remain", "Colour cut short"},
      {good + "Title " + Bytes({0, 0}), "needs 4 bytes, but only 2 remain", "length cut short"},
      {good + "Title " + Bytes({0, 0, 0, 5}) + "abc", "needs 5 bytes, but only 3 remain",
       "a length past the end"},
      {good + "Title " + Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "needs 4294967295 bytes",
       "the largest length"},
      {good + "Width " + Bytes({0, 0, 0, 1}), "no property \"Width\"", "an unknown name"},
      {good + " " + Bytes({0, 0, 0, 1}), "no property \"\"", "an empty name"},
  };
  for (const MalformedCase& c : cases) {
    Sample sample;
    try {
      ApplyExactly(sample, c.record);
      ADD_FAILURE() << "no exception: " << c.shows;
    } catch (const RuntimeException& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.message_part), std::string::npos) << c.shows << ": " << message;
      EXPECT_NE(message.find("class \"Sample\""), std::string::npos) << c.shows << ": " << message;
      EXPECT_NE(message.find("entry 2"), std::string::npos) << c.shows << ": " << message;
    }
    // This holds only if the whole record is checked before the first setter runs.
    EXPECT_TRUE(sample.calls.empty()) << c.shows << ": the good first entry was not applied";
  }
}

TEST(SettingsRecord, TheBuilderRefusesANameARecordCouldNotHold) {
  // A blank ends the name in a record, so this one would be read back as "Two", with the rest
  // taken for its value.
  EXPECT_THROW(Record().Int32("Two words", 1), RuntimeException);
  EXPECT_THROW(Record().Int32("", 1), RuntimeException);
}
