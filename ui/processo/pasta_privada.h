// A folder that only the current user can enter, for sockets and other files that no one
// else may replace or read.
#pragma once

#include <QString>

// The runtime folder (XDG_RUNTIME_DIR) when it is an absolute path to a real folder of
// this user that no one else may enter; else "aerolume-<uid>" in the temporary folder,
// made if missing and tightened to 0700 if it is this user's own. Empty when neither
// holds, for instance when someone else owns that name or it is a symbolic link.
QString pastaPrivada();
