#include "service/servico.h"

namespace Servico {

const std::string_view limpezaAntigos =
    "/bin/launchctl bootout system/com.quillmoss.tide-wind 2>/dev/null\n"
    "/bin/launchctl bootout system/com.quillmoss.fenmoor 2>/dev/null\n"
    "/bin/rm -rf '/Library/LaunchDaemons/com.quillmoss.tide-wind.plist' '/Library/Application Support/TideWind' "
    "/Library/Logs/tide-wind.log\n"
    "/bin/rm -rf '/Library/LaunchDaemons/com.quillmoss.fenmoor.plist' '/Library/Application Support/Fenmoor' "
    "/Library/Logs/fenmoor.log";

}  // namespace Servico
