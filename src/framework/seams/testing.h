// The seams through which tests replace the outside world. The program never calls these;
// tests install them before they act and call ResetSeams() after.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace testing_seams {

// Name resolution for HTTPSocket: given a host name and port, the address to connect to
// instead ("127.0.0.1", port). Return nullopt to resolve as usual.
struct Endpoint {
  std::string address;  // a numeric IPv4 or IPv6 address
  uint16_t port;
};
using Resolver = std::function<std::optional<Endpoint>(const std::string& host, uint16_t port)>;
void SetResolver(Resolver resolver);

// The next open or save dialogs: the answerer receives the dialog's kind and filter and returns
// a path, or nullopt for a cancel. Without one, dialogs are shown to the user.
enum class DialogKind { Open, Save };
using DialogAnswerer =
    std::function<std::optional<std::string>(DialogKind, const std::string& filter)>;
void SetDialogAnswerer(DialogAnswerer answerer);

// What ShowURL is asked to open, recorded instead of launched.
void SetShowURLRecorder(std::function<void(const std::string& url)> recorder);

// The report of an unhandled exception, instead of a message box.
void SetExceptionReporter(std::function<void(std::exception_ptr)> reporter);

// Called on the I/O thread of every HTTPSocket request as the last thing that thread does, once
// each event of the request has been raised or dropped: a test can wait for an exchange to end
// without cancelling it.
void SetExchangeEndObserver(std::function<void()> observer);

// Moves the platform clock (clock.h) forward.
void AdvanceClock(std::chrono::milliseconds by);

// Removes every seam and sets the clock's offset back to zero.
void ResetSeams();

}  // namespace testing_seams
