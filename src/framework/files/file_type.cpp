/*
 * Keeps a process-wide list of document types and resolves dialog filters against it. Converting a
 * FileType to a string stores a copy of its values; changing a property or destroying the object
 * removes that entry, and the next conversion stores the new values. ResolveFilter therefore finds
 * only types that were converted and not changed since. The mutex guards the registry, not a
 * FileType's own fields, so two threads must not convert and change the same object at once.
 */
#include "framework/files/file_type.h"

#include <algorithm>
#include <mutex>
#include <string_view>

namespace {

struct Registration {
  // Only compared, to find the entry again; it is not followed.
  const FileType* owner;
  RegisteredFileType values;
};

// The in-process registry. Any thread may register, deregister or read.
struct Registry {
  std::mutex mutex;                         // guards both fields
  std::vector<Registration> registrations;  // in the order they were made
  std::vector<std::string> log;
};

Registry& TheRegistry() {
  // Built on first use; C++ runs this initialisation once even when several threads arrive
  // together.
  static Registry registry;
  return registry;
}

// The non-empty pieces of a ";"-separated list, so a final ";" adds nothing.
std::vector<std::string> SplitList(std::string_view list) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start <= list.size()) {
    // In "a;;b" the pieces are offsets 0 to 1, 2 to 2 and 3 to 4; the middle one is empty and
    // dropped.
    size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    if (end > start) pieces.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// ".js" and "js" both select "*.js"; a pattern of its own ("*.min.js") stays as written.
std::string Pattern(const std::string& extension) {
  // front() needs a non-empty string, which SplitList guarantees.
  if (extension.front() == '*') return extension;
  if (extension.front() == '.') return "*" + extension;
  return "*." + extension;
}

}  // namespace

FileType::~FileType() { Deregister(); }

const ClassInfo& FileType::StaticClass() {
  static const ClassInfo info("FileType", &Object::StaticClass());
  return info;
}

void FileType::SetName(const std::string& value) { Change(&FileType::name_, value); }
void FileType::SetExtensions(const std::string& value) { Change(&FileType::extensions_, value); }
void FileType::SetMacType(const std::string& value) { Change(&FileType::mac_type_, value); }
void FileType::SetMacCreator(const std::string& value) { Change(&FileType::mac_creator_, value); }

void FileType::Change(std::string FileType::*property, const std::string& value) {
  // This must come before the assignment, because Deregister logs the name the type was registered
  // under.
  Deregister();
  this->*property = value;
}

std::string FileType::Operator_Convert() {
  if (!registered_) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The inner braces fill RegisteredFileType by position: name, creator, type, extensions.
    registry.registrations.push_back({this, {name_, mac_creator_, mac_type_, extensions_}});
    registry.log.push_back("register " + name_);
    registered_ = true;
  }
  return name_;
}

void FileType::Deregister() {
  if (!registered_) return;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto& list = registry.registrations;
  // Matched by owner rather than name, since two types may carry the same name.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [this](const Registration& r) { return r.owner == this; }),
             list.end());
  registry.log.push_back("deregister " + name_);
  registered_ = false;
}

std::vector<RegisteredFileType> RegisteredFileTypes() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  std::vector<RegisteredFileType> types;
  for (const Registration& r : registry.registrations) types.push_back(r.values);
  return types;
}

std::vector<std::string> FileTypeRegistryLog() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.log;
}

std::vector<FilterEntry> ResolveFilter(const std::string& filter) {
  // Works on a copy, so the registry is not locked while the filter is matched.
  const std::vector<RegisteredFileType> types = RegisteredFileTypes();
  std::vector<FilterEntry> entries;
  for (const std::string& name : SplitList(filter)) {
    const bool listed = std::any_of(entries.begin(), entries.end(),
                                    [&](const FilterEntry& e) { return e.name == name; });
    // A name repeated in the filter yields one entry, at its first place.
    if (listed) continue;
    auto type = std::find_if(types.begin(), types.end(),
                             [&](const RegisteredFileType& t) { return t.name == name; });
    // Unregistered names are skipped without an error. When several types share a name, the one
    // registered first is used.
    if (type == types.end()) continue;
    FilterEntry entry{name, {}};
    for (const std::string& extension : SplitList(type->extensions)) {
      entry.patterns.push_back(Pattern(extension));
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}
