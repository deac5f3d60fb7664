// A document type. Converting it to String registers it with the file-type registry (once)
// and gives its Name; changing a property first takes it out of the registry; a type that
// is destroyed while registered takes itself out.
#pragma once

#include <string>
#include <vector>

#include "framework/core/object.h"

class FileType : public Subclass<FileType, Object> {
 public:
  FileType() = default;
  ~FileType() override;

  static const ClassInfo& StaticClass();

  std::string Name() const { return name_; }
  void SetName(const std::string& value);
  std::string Extensions() const { return extensions_; }
  void SetExtensions(const std::string& value);
  std::string MacType() const { return mac_type_; }
  void SetMacType(const std::string& value);
  std::string MacCreator() const { return mac_creator_; }
  void SetMacCreator(const std::string& value);

  // Registers the type unless it is registered already; returns Name.
  std::string Operator_Convert();
  operator std::string() { return Operator_Convert(); }
  bool IsRegistered() const { return registered_; }

 private:
  // Takes the type out of the registry, then sets one of its four properties.
  void Change(std::string FileType::*property, const std::string& value);
  void Deregister();

  std::string name_;
  std::string extensions_;
  std::string mac_type_;
  std::string mac_creator_;
  bool registered_ = false;
};

// The in-process file-type registry: what each registration handed over.
struct RegisteredFileType {
  std::string name;
  std::string creator;
  std::string type;
  std::string extensions;
};
std::vector<RegisteredFileType> RegisteredFileTypes();
// Every registration and deregistration so far, as "register NAME" / "deregister NAME".
std::vector<std::string> FileTypeRegistryLog();
// The file-name patterns ("*.js") of the registered types that a dialog filter names
// ("JavaScript Files;CSS Files;" or without the final ";"), grouped by type, in filter order.
struct FilterEntry {
  std::string name;
  std::vector<std::string> patterns;
};
std::vector<FilterEntry> ResolveFilter(const std::string& filter);
