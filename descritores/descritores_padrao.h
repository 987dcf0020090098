// Every program of the system starts here: with descriptor 0, 1 or 2 closed, the first file
// it opens would take that number, and its messages would be written into that file.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace descritores {

// Opens /dev/null on whichever of 0, 1 and 2 is closed; false when one cannot be opened.
inline bool garantirPadrao() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0) continue;
        const int nulo = ::open("/dev/null", O_RDWR);
        if (nulo != fd) {
            if (nulo >= 0) ::close(nulo);
            return false;
        }
    }
    return true;
}

}  // namespace descritores
