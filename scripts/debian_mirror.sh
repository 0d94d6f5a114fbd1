# Sourced by the scripts that make chroots with debootstrap. DebianMirror prints the Debian
# archive this machine's apt reads: deb822 sources first, then the one-line format; an address
# that ends in /debian before any other, so that another vendor's repository (a language
# runtime's, say) or the security archive, which has no full suites, is never taken for it.
DebianMirror() {
    local file
    {
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] || continue
            awk '/^URIs:/ { for (i = 2; i <= NF; i++) print $i }' "$file"
        done
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$file" ] || continue
            awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; break } }' "$file"
        done
    } | awk '!/security/ { if (!debian && $0 ~ /\/debian\/?$/) debian = $0; if (!other) other = $0 }
             END { if (debian) print debian; else if (other) print other }'
}
