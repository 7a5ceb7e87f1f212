# Shared by ./run and ./test: installs the Debian 12 packages the project
# needs (only those missing) and builds the project.

VZ_PACKAGES=(
    cmake ninja-build g++ clang libclang-rt-14-dev clang-format clang-tidy
    qt6-base-dev qt6-multimedia-dev qt6-svg-dev qt6-charts-dev libqt6opengl6-dev
    fonts-liberation poppler-utils
    espeak-ng wbritish wbritish-large
    samba smbnetfs
    dpkg-dev lintian desktop-file-utils appstream
)

vz_ensure_packages() {
    local missing=()
    for p in "${VZ_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

vz_build() {
    cmake --preset default >/dev/null
    cmake --build --preset default
}

# Every C++ source must be as clang-format leaves it.
vz_check_format() {
    local files
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        files=$(git ls-files '*.cpp' '*.h')
    else
        files=$(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
    fi
    local log
    log=$(mktemp)
    if ! echo "$files" | xargs clang-format --dry-run --Werror 2>"$log"; then
        grep -m 20 'warning:' "$log" || true
        rm -f "$log"
        echo "Some sources are not formatted: run  git ls-files '*.cpp' '*.h' | xargs clang-format -i" >&2
        return 1
    fi
    rm -f "$log"
}
