# Shared by the set-up scripts: package list and the build.
PACKAGES="wine wine64 fonts-wine fonts-liberation g++-mingw-w64-x86-64-posix mingw-w64-tools cmake ninja-build googletest
xvfb xauth fusefat fuse3 dosfstools mtools fatcat imagemagick x11-apps xdotool python3 forensics-samples-vfat fdisk python3-ephem
jdupes fdupes ccache"
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD_DIR:-$ROOT/build}

install_packages() {
  local missing=()
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  # Quiet while it works; on a failure, apt's own words and its exit code.
  local out rc=0
  out=$(DEBIAN_FRONTEND=noninteractive $sudo apt-get update -qq 2>&1) || rc=$?
  if [ $rc = 0 ]; then
    out=$(DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" 2>&1) ||
      rc=$?
  fi
  if [ $rc != 0 ]; then
    printf '%s\n' "$out" >&2
    echo "install_packages: apt-get failed (exit $rc)" >&2
    return $rc
  fi
}

# The compiler cache is shared by every clone on the machine: paths below the
# clone's root are hashed relative to it (and mapped out of the objects), so a
# fresh clone of a built commit compiles almost nothing.
use_ccache() {
  command -v ccache >/dev/null || return 1
  export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=1
  # Dependencies from the compiler's own -MD list: a miss costs no extra
  # preprocessor run, which matters on a cold cache.
  export CCACHE_DEPEND=1
  # Every compile includes a precompiled header of 100-250 MB: its hash is
  # kept by inode instead of being read again for each source.
  export CCACHE_INODECACHE=1
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
  export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
}

build_all() {
  local launcher=()
  if [ "${USE_CCACHE:-1}" = 1 ] && use_ccache; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  else
    launcher=(-UCMAKE_C_COMPILER_LAUNCHER -UCMAKE_CXX_COMPILER_LAUNCHER)
  fi
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" >/dev/null
  # BUILD_TARGETS narrows the build to some targets (and their dependencies).
  local targets=()
  for t in ${BUILD_TARGETS:-}; do targets+=(--target "$t"); done
  cmake --build "$BUILD" "${targets[@]}" -- -j"${BUILD_JOBS:-$(nproc)}"
}

# disk_room <folder> <MiB>: whether the file system holding the folder has that
# much free; when it has not, says so with what it has.
disk_room() {
  local free
  free=$(df -Pm "$1" | awk 'NR == 2 { print $4 }')
  [ -n "$free" ] && [ "$free" -ge "$2" ] && return 0
  echo "$(basename "$0"): the file system of $1 has ${free:-?} MiB free; this needs $2 MiB" >&2
  return 1
}
