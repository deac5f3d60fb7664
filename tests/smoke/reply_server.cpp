// A stand-in for both minifying services in the end-to-end run: it answers every request with
// the bytes of one file and keeps each request it reads in a folder, until it is stopped.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "support/scripted_server.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s ADDRESS PORT REPLY-FILE REQUEST-FOLDER\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[3], std::ios::binary);
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string folder = argv[4];

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // the server's threads inherit the mask

  int served = 0;
  ScriptedServer server(
      [&](ServerConnection& connection) {
        const std::string request = connection.ReadRequest();
        std::ofstream(folder + "/request-" + std::to_string(++served), std::ios::binary)
            << request;
        connection.Send(HttpReply(200, body));
        connection.Close();
      },
      static_cast<uint16_t>(std::atoi(argv[2])), argv[1]);
  std::printf("listening on %s:%u\n", argv[1], server.Port());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
