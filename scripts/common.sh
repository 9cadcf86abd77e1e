# Shared by the scripts at the top of the tree, which source it from there.

# install_packages SECTION...: installs what is missing of those sections of packages.txt.
install_packages() {
  local section package missing=() sudo=()
  for section in "$@"; do
    for package in $(awk -v wanted="[$section]" '/^\[/ { on = $0 == wanted; next } on && /^[a-z]/' packages.txt); do
      [ "$(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
    done
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "Installing ${missing[*]}"
  if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Installing them needs root: run 'apt-get install ${missing[*]}' as root, then this again." >&2
      return 1
    fi
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_folder PRESET: where CMakePresets.json puts that preset's build.
build_folder() {
  if [ "$1" = release ]; then echo build; else echo "build-$1"; fi
}

# build PRESET WITH_TESTS [TARGET...]
build() {
  local preset=$1 with_tests=$2
  shift 2
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  cmake --preset "$preset" -DLIRRA_BUILD_TESTS="$with_tests" --log-level=WARNING >/dev/null
  ninja -C "$(build_folder "$preset")" -j "$(nproc)" "$@"
}
