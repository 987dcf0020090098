# The Qt headers every file of the interface library parses again, precompiled once: about a
# fifth of that library's compile time. (The interface tests spend theirs generating code,
# where a precompiled header saves nothing.) A compiler cache stores whole files instead,
# and skips those built on a precompiled header unless its sloppiness allows it, so with a
# compiler launcher (ccache) this is off unless asked for.
if(CMAKE_CXX_COMPILER_LAUNCHER)
  set(aerolume_pch_padrao OFF)
else()
  set(aerolume_pch_padrao ON)
endif()
option(AEROLUME_PCH "Precompile the Qt headers of the interface library" ${aerolume_pch_padrao})

function(aerolume_cabecalhos_qt alvo)
  if(AEROLUME_PCH)
    target_precompile_headers(${alvo} PRIVATE
      <QApplication> <QEvent> <QFont> <QFontMetrics> <QImage> <QLabel> <QLayout> <QMenu> <QPainter>
      <QPainterPath> <QPixmap> <QPointer> <QString> <QTimer> <QWidget>
      <functional> <memory> <optional> <string> <vector>)
  endif()
endfunction()
