// Terminal modes and signals: every mode switched on pushes its undo on one
// stack that runs in reverse on every way out. Undoing is async-signal-safe
// (write, tcsetattr, sigaction), so a fatal signal restores the terminal too.
// Signal handlers only set a bit and write to a wake-up pipe.
#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace term::tty {

// Undo entries; `depth()` is a mark to unwind to.
std::size_t depth();
// Bytes written to `fd` (at most 255; longer is cut).
void push_write(int fd, std::string_view bytes);
void push_termios(int fd, const termios& saved);
void push_sigaction(int sig, const struct sigaction& previous);
// `orderly` runs on an orderly way out (it may do anything, e.g. end
// curses); after a fatal signal `fallback` bytes go to `fd` instead.
void push_call(void (*orderly)(void*), void* arg, int fd, std::string_view fallback);
// Runs and drops the entries above `mark`, newest first.
void unwind(std::size_t mark = 0);

// Installs the handlers (their undo on the stack): window size, continue,
// stop, hang-up/terminate/interrupt as wake-ups; segmentation fault, abort,
// bus error, floating point, illegal instruction, quit and every other
// signal whose default ends the process restore the terminal, put the
// previous handler back and re-raise; a broken pipe and the file size limit
// only fail the write that met them. Also hooks
// std::terminate and process exit. Call before curses starts (curses then
// leaves these signals alone); unwinding below depth() taken before the
// call removes them again.
void install_signal_handlers();

// Read end of the wake-up pipe (-1 before install).
int wake_fd();
// Signals received since the last call, as a bit mask (1u << signo).
uint32_t take_signals();
// Empties the wake-up pipe; only when poll says it holds something, so that
// a key costs no read of an empty pipe.
void drain_wake();
inline bool has(uint32_t mask, int sig) { return (mask >> sig) & 1u; }

// Stops the process as the shell's job control expects (Ctrl+Z): the
// caller restores the terminal before and sets it up again afterwards.
void stop_self();

}  // namespace term::tty
