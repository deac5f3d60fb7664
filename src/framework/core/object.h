// The root of every platform and program class: objects are held by std::shared_ptr, each
// class has a ClassInfo (its stored name, its base and its designed-settings properties).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/core/color.h"

class Object;

enum class PropertyType { Int32, Boolean, Color, String };
using PropertyValue = std::variant<int32_t, bool, Color, std::string>;

// One property that a settings record can set: its declared name and type and its setter.
struct PropertyDef {
  std::string name;
  PropertyType type;
  std::function<void(Object&, const PropertyValue&)> set;
};

class ClassInfo {
 public:
  ClassInfo(std::string name, const ClassInfo* base, std::vector<PropertyDef> properties = {});
  const std::string& Name() const { return name_; }
  const ClassInfo* Base() const { return base_; }
  // The property of this name in this class or an ancestor, matched without regard to case.
  const PropertyDef* FindProperty(std::string_view name) const;
  // True when this class is `other` or derives from it.
  bool IsA(const ClassInfo& other) const;

 private:
  std::string name_;
  const ClassInfo* base_;
  std::vector<PropertyDef> properties_;
};

class Object : public std::enable_shared_from_this<Object> {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  static const ClassInfo& StaticClass();
  virtual const ClassInfo& Class() const { return StaticClass(); }
};

// The base through which a class takes its place in the class table: Subclass<Self, Base> is
// Base with a Class() that answers Self's StaticClass(), which Self declares and defines with
// its other members:
//   class HTTPSocket : public Subclass<HTTPSocket, TCPSocket> {
//    public:
//     static const ClassInfo& StaticClass();
template <class Self, class Base>
class Subclass : public Base {
 public:
  using Base::Base;
  const ClassInfo& Class() const override { return Self::StaticClass(); }
};

// shared_from_this typed as the caller's class.
template <class T>
std::shared_ptr<T> SharedFrom(T* self) {
  return std::static_pointer_cast<T>(self->shared_from_this());
}

// Builders for property tables: a setter member of T taking the property's value.
template <class T>
PropertyDef Int32Property(std::string name, void (T::*setter)(int32_t)) {
  return {std::move(name), PropertyType::Int32, [setter](Object& o, const PropertyValue& v) {
            (static_cast<T&>(o).*setter)(std::get<int32_t>(v));
          }};
}
template <class T>
PropertyDef BooleanProperty(std::string name, void (T::*setter)(bool)) {
  return {std::move(name), PropertyType::Boolean, [setter](Object& o, const PropertyValue& v) {
            (static_cast<T&>(o).*setter)(std::get<bool>(v));
          }};
}
template <class T>
PropertyDef ColorProperty(std::string name, void (T::*setter)(Color)) {
  return {std::move(name), PropertyType::Color, [setter](Object& o, const PropertyValue& v) {
            (static_cast<T&>(o).*setter)(std::get<Color>(v));
          }};
}
template <class T>
PropertyDef StringProperty(std::string name, void (T::*setter)(const std::string&)) {
  return {std::move(name), PropertyType::String, [setter](Object& o, const PropertyValue& v) {
            (static_cast<T&>(o).*setter)(std::get<std::string>(v));
          }};
}
