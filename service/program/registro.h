// The service's log is the program's standard error, which launchd appends to the log
// file. A run writes each change as it makes it and its failures as one line at the end.
// The log remembers the previous run: a failure line that repeats the line the log ends
// with is left out, and the first run that succeeds after a failure says so. When standard
// error is anything but the log file (a pipe, /dev/null), every line is written.
#pragma once

namespace programa::registro {

// Reads the log's last line; call before anything is written.
void iniciar();
[[gnu::format(printf, 1, 2)]] void informar(const char* formato, ...);
[[gnu::format(printf, 1, 2)]] void falhar(const char* formato, ...);
// Writes the run's failure, or the recovery from the previous run's failure.
void concluir();

}  // namespace programa::registro
