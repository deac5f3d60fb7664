// The platform's exception classes. Every failure the program can meet is one of these;
// ClassName() is what a report shows beside the message.
#pragma once

#include <stdexcept>
#include <string>

class RuntimeException : public std::runtime_error {
 public:
  explicit RuntimeException(const std::string& message) : std::runtime_error(message) {}
  virtual const char* ClassName() const { return "RuntimeException"; }
  std::string Message() const { return what(); }
};

class NilObjectException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  const char* ClassName() const override { return "NilObjectException"; }
};

class IOException : public RuntimeException {
 public:
  IOException(const std::string& message, int errorNumber)
      : RuntimeException(message), ErrorNumber(errorNumber) {}
  const char* ClassName() const override { return "IOException"; }
  int ErrorNumber;
};

// Raised by every window, control and menu operation called off the main thread.
class ThreadAccessingUIException : public RuntimeException {
 public:
  using RuntimeException::RuntimeException;
  const char* ClassName() const override { return "ThreadAccessingUIException"; }
};

// Thrown out of Sleep (or a loop's yield point) in a thread that has been killed, so that
// its run unwinds; the thread then ends quietly.
class ThreadEndException : public RuntimeException {
 public:
  ThreadEndException() : RuntimeException("the thread was killed") {}
  const char* ClassName() const override { return "ThreadEndException"; }
};
