# The distribution's hardening flags, as `dpkg-buildflags` gives them with
# hardening=+all: stack protector (strong), _FORTIFY_SOURCE=2 where the code is
# optimised (it needs -O1 or more), format-string errors, full RELRO with
# immediate binding, and position-independent executables. The release and
# ci presets turn them on (KORVA_HARDENING); the sanitizer and fuzz builds do
# not, since _FORTIFY_SOURCE's checked copies hide accesses from ASan.
option(KORVA_HARDENING "Build with the distribution's hardening flags" OFF)

add_library(korva_hardening INTERFACE)
if(NOT KORVA_HARDENING)
  return()
endif()
if(KORVA_SANITIZE OR KORVA_FUZZ)
  message(FATAL_ERROR "KORVA_HARDENING does not go with KORVA_SANITIZE or KORVA_FUZZ: turn one off")
endif()

target_compile_options(korva_hardening INTERFACE
  -fstack-protector-strong
  -Wformat -Werror=format-security
  # A compiler that defines _FORTIFY_SOURCE itself gets ours instead.
  $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>)
target_link_options(korva_hardening INTERFACE -Wl,-z,relro -Wl,-z,now)
# Every target that links this is position-independent; executables are then
# compiled with -fPIE and linked with -pie.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set_property(TARGET korva_hardening PROPERTY INTERFACE_POSITION_INDEPENDENT_CODE ON)
