/*
 * Turns a settings record into setter calls on an object, and builds such records. SetProperties
 * looks up each name in the object's class, and the type declared there decides how many bytes the
 * reader takes next, since the record carries no type tags. Record writes the same layout but
 * knows no class, so its caller must pick the method that matches the property's declared type.
 */
#include "framework/core/settings_record.h"

#include <limits>
#include <utility>
#include <vector>

#include "framework/core/exceptions.h"

namespace {

const char* TypeName(PropertyType type) {
  switch (type) {
    case PropertyType::Int32:
      return "Int32";
    case PropertyType::Boolean:
      return "Boolean";
    case PropertyType::Color:
      return "Color";
    case PropertyType::String:
      return "String";
  }
  return "unknown";
}

// Walks a record's bytes; every read first checks that the bytes are there.
class RecordReader {
 public:
  // The record and the ClassInfo are referenced, not copied, so both must outlive the reader.
  RecordReader(std::string_view record, const ClassInfo& info) : record_(record), info_(info) {}

  bool AtEnd() const { return offset_ == record_.size(); }

  // The next entry's name: the bytes up to the next blank, which is consumed.
  std::string_view Name() {
    // Counted before any check, so that a failure in this name or its value reports this entry.
    ++entry_;
    const size_t blank = record_.find(' ', offset_);
    if (blank == std::string_view::npos) {
      Fail("the name \"" + std::string(record_.substr(offset_)) + "\" has no blank after it");
    }
    std::string_view name = record_.substr(offset_, blank - offset_);
    // For "Width " followed by four value bytes, blank is 5 and offset_ becomes 6, the first value
    // byte.
    offset_ = blank + 1;
    return name;
  }

  PropertyValue Value(std::string_view name, PropertyType type) {
    switch (type) {
      case PropertyType::Int32:
        // Negative numbers travel as two's complement: FF FF FF FE is read as 4294967294 and
        // becomes -2.
        return static_cast<int32_t>(BigEndian32(name, type));
      case PropertyType::Boolean:
        return Take(name, type, 1)[0] != 0;
      case PropertyType::Color: {
        std::string_view rgb = Take(name, type, 3);
        return Color{static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                     static_cast<uint8_t>(rgb[2])};
      }
      case PropertyType::String: {
        const uint32_t length = BigEndian32(name, type);
        return std::string(Take(name, type, length));
      }
    }
    // Reached only for a type outside the four cases; Fail does not return, so no value is needed
    // here.
    Fail("\"" + std::string(name) + "\" has a type a record cannot hold");
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw RuntimeException("cannot apply the settings of class \"" + info_.Name() + "\": entry " +
                           std::to_string(entry_) + ": " + what);
  }

 private:
  uint32_t BigEndian32(std::string_view name, PropertyType type) {
    std::string_view bytes = Take(name, type, 4);
    uint32_t value = 0;
    // The cast keeps a byte such as 0xFF from being sign-extended over the higher bits. 00 00 01
    // 02 gives 0, 0, 1, then 1 * 256 + 2 = 258.
    for (char byte : bytes) value = (value << 8) | static_cast<uint8_t>(byte);
    return value;
  }

  std::string_view Take(std::string_view name, PropertyType type, size_t count) {
    const size_t left = record_.size() - offset_;
    // Compared with what is left, not as offset_ + count, so a huge declared length cannot wrap
    // the sum. offset_ never passes the record's size, which keeps the subtraction above from
    // going below zero.
    if (count > left) {
      Fail("the " + std::string(TypeName(type)) + " value of \"" + std::string(name) + "\" needs " +
           std::to_string(count) + " bytes, but only " + std::to_string(left) + " remain");
    }
    std::string_view bytes = record_.substr(offset_, count);
    offset_ += count;
    return bytes;
  }

  std::string_view record_;
  const ClassInfo& info_;
  size_t offset_ = 0;
  size_t entry_ = 0;  // 1-based number of the entry being read
};

void AppendBigEndian32(std::string& bytes, uint32_t value) {
  // The shifts 24, 16, 8 and 0 put the highest byte first: 258 is appended as 00 00 01 02.
  for (int shift = 24; shift >= 0; shift -= 8) {
    bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

}  // namespace

void SetProperties(Object& object, std::string_view record) {
  const ClassInfo& info = object.Class();
  // The whole record is decoded before any setter runs, so a malformed record changes nothing.
  std::vector<std::pair<const PropertyDef*, PropertyValue>> entries;
  RecordReader reader(record, info);
  while (!reader.AtEnd()) {
    std::string_view name = reader.Name();
    const PropertyDef* property = info.FindProperty(name);
    if (property == nullptr) reader.Fail("the class has no property \"" + std::string(name) + "\"");
    // A name that occurs twice is kept twice, so its setter runs for both values, the later one
    // last.
    entries.emplace_back(property, reader.Value(name, property->type));
  }
  for (const auto& [property, value] : entries) property->set(object, value);
}

void Record::Name(std::string_view name) {
  // The reader ends a name at the first blank, so a blank inside one would make the rest of the
  // name read as value bytes.
  if (name.empty() || name.find(' ') != std::string_view::npos) {
    throw RuntimeException("cannot add \"" + std::string(name) +
                           "\" to a settings record: a property name is not empty and has no "
                           "blank");
  }
  bytes_.append(name);
  bytes_.push_back(' ');
}

Record& Record::Int32(std::string_view name, int32_t value) {
  Name(name);
  AppendBigEndian32(bytes_, static_cast<uint32_t>(value));
  return *this;
}

Record& Record::Boolean(std::string_view name, bool value) {
  Name(name);
  bytes_.push_back(value ? '\1' : '\0');
  return *this;
}

Record& Record::Colour(std::string_view name, Color value) {
  Name(name);
  bytes_.push_back(static_cast<char>(value.red));
  bytes_.push_back(static_cast<char>(value.green));
  bytes_.push_back(static_cast<char>(value.blue));
  return *this;
}

Record& Record::String(std::string_view name, std::string_view value) {
  // The length field has 32 bits. This is tested before Name appends anything, so a refused text
  // leaves the record unchanged.
  if (value.size() > std::numeric_limits<uint32_t>::max()) {
    throw RuntimeException("cannot add \"" + std::string(name) +
                           "\" to a settings record: its text is longer than 4 GiB");
  }
  Name(name);
  AppendBigEndian32(bytes_, static_cast<uint32_t>(value.size()));
  bytes_.append(value);
  return *this;
}
