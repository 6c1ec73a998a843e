# The fonts the game brings along where it cannot ask the system (Windows,
# the browser): the same files as on Linux, so that the text has the same
# pixels (backend/bundled_fonts.h names them), and the Debian packages whose
# licences go with them.
set(LICE_FONT_FILES
  /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf
  /usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf
  /usr/share/fonts/truetype/lato/Lato-Black.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
)
set(LICE_FONT_LICENSES fonts-liberation2 fonts-lato fonts-dejavu-core)
