# The hardening that Debian's own packages carry, for the builds that ship:
# hubtally parses lines that remote systems wrote, so a fault there should
# stop the program, never hand control to whoever wrote the line. On by
# default in Release builds (the release and static presets, and the
# benchmark build, which measures what ships); off in the others: the
# sanitizer builds (asan, fuzz) check more than this, and fortified C
# library calls would slip past their checks; a Debug build has no
# optimisation for fortified calls to work with.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(hubtally_hardening_default ON)
else()
  set(hubtally_hardening_default OFF)
endif()
option(HUBTALLY_HARDENING "Fortified C library calls, stack protector, PIE, full RELRO"
       ${hubtally_hardening_default})

if(HUBTALLY_HARDENING)
  # Fortified C library calls check buffer sizes, level 3 also the sizes
  # known only at run time; a compiler that defines its own level first is
  # overruled rather than warned about.
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3 -fstack-protector-strong)
  # Stack clash probes and control-flow marks exist only on some targets
  # (-fcf-protection on x86).
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "HUBTALLY_CXX_HAS${flag}" supported)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      add_compile_options(${flag})
    endif()
  endforeach()
  # Position-independent executables (loaded at a random address), and
  # relocations resolved at start-up, then made read-only. A static build
  # links -static-pie already, which CMake's -pie would turn back into a
  # dynamic program.
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  if(NOT HUBTALLY_STATIC)
    check_pie_supported()
  endif()
  add_link_options(-Wl,-z,relro,-z,now)
endif()
