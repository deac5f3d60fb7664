// The source-file half of properties.h: the generic accessors of a class's rows and the entries
// of its property table.
#pragma once

#include <string>
#include <utility>
#include <variant>

#include "framework/controls/properties.h"
#include "framework/core/object.h"
#include "framework/runtime/runtime.h"

// Stores `value` in `field`, then runs `after`; when `after` throws, the field keeps what it had.
template <class T, class After>
void StoreProperty(T& field, ValueRef<T> value, After after) {
  T before = field;
  field = value;
  try {
    after();
  } catch (...) {
    field = std::move(before);
    throw;
  }
}

// The accessors of a row of `Class` whose value is `settings.Name`. Each first refuses a thread
// other than the main thread; a SETTING's setter then runs `after` (a statement).
#define DEFINE_PROPERTY_GETTER(Class, Type, Name, settings) \
  ValueRef<Type> Class::Name() const {                      \
    CheckMainThread(#Class "." #Name);                      \
    return settings.Name;                                   \
  }
#define DEFINE_SETTING_ACCESSORS(Class, Type, Name, settings, after) \
  DEFINE_PROPERTY_GETTER(Class, Type, Name, settings)                \
  void Class::Set##Name(ValueRef<Type> value) {                      \
    CheckMainThread(#Class "." #Name);                               \
    StoreProperty(settings.Name, value, [&] { after; });             \
  }
#define DEFINE_STORED_ACCESSORS(Class, Type, Name, settings) \
  DEFINE_PROPERTY_GETTER(Class, Type, Name, settings)        \
  void Class::Set##Name(ValueRef<Type> value) {              \
    CheckMainThread(#Class "." #Name);                       \
    settings.Name = value;                                   \
  }

// The type a settings record holds a value of type V as.
template <class V>
constexpr PropertyType RecordedAs() {
  if constexpr (std::is_same_v<V, int32_t>) {
    return PropertyType::Int32;
  } else if constexpr (std::is_same_v<V, bool>) {
    return PropertyType::Boolean;
  } else if constexpr (std::is_same_v<V, Color>) {
    return PropertyType::Color;
  } else {
    static_assert(std::is_same_v<V, std::string>, "a record holds Int32, Boolean, Color, String");
    return PropertyType::String;
  }
}

// The property-table entry through which a record sets a property of class C.
template <class C, class V>
PropertyDef RecordedProperty(const char* name, void (C::*setter)(ValueRef<V>)) {
  return {name, RecordedAs<V>(), [setter](Object& object, const PropertyValue& value) {
            (static_cast<C&>(object).*setter)(std::get<V>(value));
          }};
}

// The entries of a class's rows, in its StaticClass after `using C = TheClass;`.
#define PROPERTY_ENTRY(Type, Name) RecordedProperty<C, Type>(#Name, &C::Set##Name),
#define SETTING_ENTRY(Type, Name, initial, after) PROPERTY_ENTRY(Type, Name)
#define STORED_ENTRY(Type, Name, initial) PROPERTY_ENTRY(Type, Name)
#define PROPERTY_TABLE(LIST) LIST(SETTING_ENTRY, STORED_ENTRY, PROPERTY_ENTRY, SKIP_PLAIN)
