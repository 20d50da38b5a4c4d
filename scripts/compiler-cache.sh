# Sourced by the build scripts. Compiles through ccache when it is installed,
# with paths taken relative to the checkout and the build folder left out of
# the hash, so that build/ (with tests) and build-run/ (the service alone)
# share the objects they have in common: the second build mostly links.
# Sets compiler_cache to the arguments for cmake's configure step.
compiler_cache=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
  export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
  # Translation units that use the precompiled headers (cmake/precompiled_headers.cmake)
  # are cached only with these.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
  compiler_cache=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
