// The least a program can do to show what draftpen shows at start-up and on
// Q)uit: takes the terminal as curses does, writes the recorded start-up
// bytes in one write, waits for a line ended by Enter, writes the recorded
// exit bytes and gives the terminal back. The benchmark times it beside the
// real program in the same kind of pane.
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const char* path) {
    std::ifstream in(path ? path : "", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& bytes) {
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t w = ::write(STDOUT_FILENO, p, n);
        if (w <= 0) return;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

}  // namespace

int main() {
    const std::string start = readFile(std::getenv("DRAFTPEN_FLOOR_START"));
    const std::string quit = readFile(std::getenv("DRAFTPEN_FLOOR_QUIT"));
    termios saved{};
    const bool tty = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
        raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | IXON));
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
    }
    writeAll(start);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\r') {
    }
    writeAll(quit);
    if (tty) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &saved);
    return 0;
}
