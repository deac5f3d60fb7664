// A stand-in for both minifying services in the end-to-end run: it answers every request with
// the bytes of one file and keeps each request it reads in a folder, until it is stopped.
// Given the name of one of the scripted exchanges (support/exchange_cases.h) as well, it
// plays that exchange instead, so that the real binary can be shown each way a reply can end.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "support/exchange_cases.h"
#include "support/scripted_server.h"

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::fprintf(stderr, "usage: %s ADDRESS PORT REPLY-FILE REQUEST-FOLDER [EXCHANGE]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[3], std::ios::binary);
  const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string folder = argv[4];

  int served = 0;
  ScriptedServer::Script reply = [&](ServerConnection& connection) {
    connection.Send(HttpReply(200, body));
    connection.Close();
  };
  if (argc == 6) {
    reply = nullptr;
    for (const ExchangeCase& exchange : ExchangeCases()) {
      if (exchange.shows == std::string(argv[5])) reply = exchange.script;
    }
    if (!reply) {
      std::fprintf(stderr, "no scripted exchange is called \"%s\"\n", argv[5]);
      return 2;
    }
  }

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);  // the server's threads inherit the mask

  ScriptedServer server(
      [&](ServerConnection& connection) {
        if (argc == 6) {
          // The exchange reads the request itself; it is not kept.
          reply(connection);
          return;
        }
        const std::string request = connection.ReadRequest();
        std::ofstream(folder + "/request-" + std::to_string(++served), std::ios::binary) << request;
        reply(connection);
      },
      static_cast<uint16_t>(std::atoi(argv[2])), argv[1]);
  std::printf("listening on %s:%u\n", argv[1], server.Port());
  std::fflush(stdout);

  int signal = 0;
  sigwait(&stop, &signal);
  return 0;
}
