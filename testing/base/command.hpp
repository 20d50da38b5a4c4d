#pragma once
// The one way tests and benchmarks run a command line tool (qpdf, pdftoppm,
// pdftotext, ...): through /bin/sh, so redirections and pipes work, with its
// standard output captured and its standard error left to the test's.
#include <string>

namespace imposer::testing {

struct CommandRun {
  std::string command_line;
  // The exit status; -1 when the shell could not be started or the command
  // was ended by a signal.
  int exit_status = -1;
  std::string output;  // standard output
  std::string error;   // why it did not run to its end; empty when it did

  bool Succeeded() const { return exit_status == 0; }
  // For a failed check: the command line and how it ended.
  std::string Failure() const;
};

CommandRun RunCommand(const std::string& command_line);

}  // namespace imposer::testing
