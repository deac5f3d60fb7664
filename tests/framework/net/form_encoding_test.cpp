/*
 * Pins how a form is turned into its request body, first for single texts and then for whole
 * forms. Expected results come from tables of literals and from a slow reference that makes one
 * replace pass per reserved character, which single bytes, random texts and long texts are
 * compared with. The form tests fill a Dictionary, encode it and compare the body with the joined
 * pairs, so they rely on insertion order being kept. The last test encodes on a worker thread that
 * has been told to end, and checks that the code after the call is not reached.
 */
#include "framework/net/form_encoding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "framework/core/dictionary.h"
#include "framework/thread/thread.h"

namespace {

struct EscapeCase {
  std::string_view before, after, shows;
};

// std::string_view literals with embedded bytes need their length spelled out.
using namespace std::string_view_literals;

constexpr EscapeCase kEscapeCases[] = {
    {"a b", "a+b", "a space becomes a plus"},
    {"a+b", "a%2Bb", "a plus of the text is escaped, so it is not read as a space"},
    {"100%", "100%25", "a percent sign is escaped"},
    {"%2B", "%252B", "an escape already in the text is escaped once more, not kept"},
    {"x=1&y=2", "x%3D1%26y%3D2", "equals and ampersand stay inside one pair"},
    {"-_*~", "%2D%5F%2A%7E", "hyphen, underscore, asterisk and tilde are escaped"},
    {".:?@", ".:?@", "full stop, colon, question mark and at pass"},
    {"azAZ09", "azAZ09", "letters and digits pass"},
    {"|'\"", "|'\"", "vertical line, apostrophe and quotation mark pass"},
    {"a\r\nb", "a%0D%0Ab", "CR LF is escaped"},
    {"a\tb", "a\tb", "a tab passes as the raw byte"},
    {"\x01\x1f\x7f", "\x01\x1f\x7f", "other control characters pass"},
    {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9+\xe2\x82\xac", "non-ASCII passes as its UTF-8 bytes"},
    {"a\0b"sv, "a\0b"sv, "a NUL byte passes"},
    {",/\\][{}`", "%2C%2F%5C%5D%5B%7B%7D%60", "separators and brackets are escaped"},
    {"()^$#!;<>", "%28%29%5E%24%23%21%3B%3C%3E", "the remaining reserved characters"},
    {"  ", "++", "each space is its own plus"},
    {"", "", "an empty text stays empty"},
};

TEST(FormEscaping, EscapesReservedCharactersAndTurnsSpacesToPlus) {
  for (const auto& c : kEscapeCases) {
    EXPECT_EQ(EscapeFormValue(c.before), std::string(c.after)) << c.shows;
  }
}

// The escaping as the service has always seen it: one replace pass per reserved character,
// in this order, then spaces to plus.
std::string EscapeByOrderedPasses(std::string text) {
  // The percent sign has to come first, because later passes insert percent signs of their own.
  // With "&" ahead of it, "&" would become "%26" and then "%2526". The view is made from a plain
  // literal, so it stops before the terminating NUL and NUL is not taken as reserved.
  constexpr std::string_view kOrder = "%&=,/\\][{}`~-_()*^$#!+;<>\r\n";
  constexpr char kHex[] = "0123456789ABCDEF";
  for (char reserved : kOrder) {
    const unsigned char byte = static_cast<unsigned char>(reserved);
    // High half of the byte first, then the low half: "&" is 0x26 and gives "%26", CR is 0x0D and
    // gives "%0D".
    const std::string escape = {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    std::string out;
    for (char c : text) {
      if (c == reserved) {
        out += escape;
      } else {
        out += c;
      }
    }
    text = out;
  }
  // Spaces go last, after the "+" pass. Done earlier, the pluses made here would be escaped too,
  // and "a b" would end as "a%2Bb" instead of "a+b".
  for (char& c : text) {
    if (c == ' ') c = '+';
  }
  return text;
}

TEST(FormEscaping, EveryByteMatchesTheOrderedPasses) {
  for (int byte = 0; byte < 256; ++byte) {
    // Values from 128 up may be negative as a char, but the byte stored is the same one.
    const std::string one(1, static_cast<char>(byte));
    EXPECT_EQ(EscapeFormValue(one), EscapeByOrderedPasses(one)) << "byte " << byte;
  }
}

TEST(FormEscaping, MixedTextsMatchTheOrderedPasses) {
  // A fixed seed repeats the same engine sequence in every run, so a failing text can be
  // reproduced.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> length(0, 64);
  for (int round = 0; round < 500; ++round) {
    std::string text;
    for (int i = length(random); i > 0; --i) text += static_cast<char>(byte(random));
    EXPECT_EQ(EscapeFormValue(text), EscapeByOrderedPasses(text));
  }
}

TEST(FormEscaping, LongTextsMatchTheOrderedPasses) {
  // Long enough to cross the encoder's internal blocks, with runs of plain bytes between the
  // reserved ones, and ending on a reserved byte and on a plain one.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> gap(0, 40);
  // Not all of these are escaped: the space turns into a plus, while the tab and the lone 0xC3
  // byte pass unchanged.
  const std::string specials = "%&=,/\\][{}`~-_()*^$#!+;<>\r\n \t\xc3";
  std::uniform_int_distribution<size_t> pick(0, specials.size() - 1);
  for (size_t size : {4095u, 4096u, 4097u, 12289u, 100000u}) {
    std::string text;
    // A round adds up to 41 bytes and can overshoot, so the resize below cuts the text to the
    // exact size under test.
    while (text.size() < size) {
      text.append(static_cast<size_t>(gap(random)), 'q');
      text += specials[pick(random)];
    }
    text.resize(size);
    EXPECT_EQ(EscapeFormValue(text), EscapeByOrderedPasses(text)) << size << " bytes";
    // The appended percent sign guarantees a reserved last byte and shifts the length by one, so
    // 4095 also covers a text of 4096 bytes.
    EXPECT_EQ(EscapeFormValue(text + "%"), EscapeByOrderedPasses(text + "%")) << size << " bytes";
  }
}

TEST(FormEncoding, FormsOfRandomBytesMatchTheOrderedPasses) {
  // Sizes around the encoder's 16-byte steps and its 256 KiB blocks; each value mixes plain
  // runs of random length with random bytes of every kind.
  std::mt19937 random(1103);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> run(0, 24);
  auto random_text = [&](size_t size) {
    std::string text;
    while (text.size() < size) {
      text.append(static_cast<size_t>(run(random)), 'p');
      text += static_cast<char>(byte(random));
    }
    text.resize(size);
    return text;
  };
  for (size_t size : {1u, 15u, 16u, 17u, 31u, 33u, 4099u, 262143u, 262144u, 262161u, 600001u}) {
    // The sizes listed give key lengths from 1 to 33 and none of 6, so the random key cannot equal
    // "second" and overwrite or merge with that pair.
    const std::string key = random_text(size % 40);
    const std::string value = random_text(size);
    Dictionary form;
    form.Value(key, value);
    // Starting a third of the way in puts the same bytes at another offset of the body. For size 1
    // the offset is 0 and the whole value is used again.
    form.Value("second", value.substr(size / 3));
    const std::string expected = EscapeByOrderedPasses(key) + "=" + EscapeByOrderedPasses(value) +
                                 "&second=" + EscapeByOrderedPasses(value.substr(size / 3));
    const FormBody body = EncodeForm(form);
    ASSERT_EQ(body.size(), expected.size()) << size << " bytes";
    // Compared as a plain condition, so a mismatch reports the size and does not print two bodies
    // of several hundred kilobytes.
    EXPECT_TRUE(body.View() == expected) << size << " bytes";
  }
}

struct FormCase {
  std::vector<std::pair<std::string, std::string>> entries;
  std::string body;
  std::string_view shows;
};

TEST(FormEncoding, JoinsEscapedPairsInInsertionOrder) {
  const FormCase cases[] = {
      {{}, "", "an empty form gives an empty body"},
      {{{"k", ""}}, "k=", "an empty value gives a pair ending in ="},
      {{{"b", "2"}, {"a", "1"}}, "b=2&a=1", "pairs keep the order they were added in"},
      {{{"js_code", "a = b;"}, {"output_info", "compiled_code"}},
       "js%5Fcode=a+%3D+b%3B&output%5Finfo=compiled%5Fcode",
       "keys are escaped like values"},
      {{{"x", "1&y=2"}}, "x=1%26y%3D2", "a value cannot split its pair"},
      {{{"", ""}}, "=", "an empty key and value still give one pair"},
  };
  for (const auto& c : cases) {
    Dictionary form;
    for (const auto& [key, value] : c.entries) form.Value(key, value);
    EXPECT_EQ(EncodeForm(form).View(), c.body) << c.shows;
  }
}

TEST(FormEncoding, ReassigningAKeyKeepsItsPlace) {
  Dictionary form;
  form.Value("a", "1");
  form.Value("b", "2");
  // Assigning "a" again changes its value but neither moves it behind "b" nor adds a third entry.
  form.Value("a", "3");
  EXPECT_EQ(EncodeForm(form).View(), "a=3&b=2");
  EXPECT_EQ(form.Count(), 2u);
  ASSERT_NE(form.Lookup("a"), nullptr);
  EXPECT_EQ(*form.Lookup("a"), "3");
  EXPECT_FALSE(form.HasKey("A")) << "keys are matched exactly";
}

TEST(FormEncoding, ASharedValueIsHeldNotCopied) {
  const SharedText text = std::make_shared<const std::string>("a shared text");
  Dictionary form;
  form.Value("k", text);
  // Equal addresses, not just equal text, show that the dictionary hands back the very string it
  // was given.
  EXPECT_EQ(form.Lookup("k"), text.get());
  EXPECT_EQ(EncodeForm(form).View(), "k=a+shared+text");
  // A null pointer still counts as a value: the key stays, and its lookup yields an empty string
  // rather than null.
  form.Value("k", SharedText());
  EXPECT_EQ(*form.Lookup("k"), "") << "no text is the empty string";
}

// A worker that has been told to end stops in the middle of encoding a long form.
class KilledWhileEncoding : public Thread {
 public:
  std::atomic<bool> encoded_all{false};

 protected:
  void Event_Run() override {
    Dictionary form;
    // 64 MiB in which each byte grows to "%3D", so a full run would have to produce about 192 MiB.
    form.Value("k", std::string(64u << 20, '='));
    // The worker asks itself to end before it starts encoding, so the outcome does not depend on
    // how the two threads are timed.
    Kill();
    EncodeForm(form);
    encoded_all = true;
  }
};

TEST(FormEncoding, AKilledWorkerStopsEncoding) {
  auto worker = std::make_shared<KilledWhileEncoding>();
  worker->Run();
  worker->KillAndJoin();
  // Checked after KillAndJoin, since an earlier read could find false merely because the worker
  // had not got that far.
  EXPECT_FALSE(worker->encoded_all);
}

}  // namespace
