// Writes the API's OpenAPI description to the file named by the one argument,
// or to standard output. docs/openapi.json is made with it.
#include <fstream>
#include <iostream>

#include "server/api/openapi.hpp"

int main(int argc, char** argv) {
  const std::string& document = imposer::api::OpenApiDocument();
  if (argc > 2) {
    std::cerr << "usage: " << argv[0] << " [output-file]\n";
    return 2;
  }
  if (argc == 1) {
    std::cout << document;
    return std::cout.good() ? 0 : 1;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << document;
  out.close();
  if (!out) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
