# Sourced by tests/web/run-browser-test and bench/web/run.

# copy_site BUILD_WEB_DIR COPY: a copy of the built site that the browser test may rebuild
# as a new version, and how (LJUDORA_WEB_SITE, LJUDORA_WEB_CLIPS, LJUDORA_WEB_LOSSLESS: the
# folders make-site.py took the clips from).
copy_site() {
    cp -r "$1/site" "$2"
    LJUDORA_WEB_SITE=$2
    LJUDORA_WEB_CLIPS=$(sed -n 's/^LJUDORA_CLIPS_DIR:PATH=//p' "$1/CMakeCache.txt")
    LJUDORA_WEB_LOSSLESS=$(sed -n 's/^LJUDORA_LOSSLESS_CLIPS_DIR:PATH=//p' "$1/CMakeCache.txt")
    export LJUDORA_WEB_SITE LJUDORA_WEB_CLIPS LJUDORA_WEB_LOSSLESS
}

# serve_site SITE_DIR LOG serves the site on a free port through serve-site.py (every
# response logged to LOG), sets site_url and site_server (the server's pid) and returns once
# it answers.
serve_site() {
    local port
    port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/serve-site.py" "$1" "$port" "$2" &
    site_server=$!
    site_url=http://127.0.0.1:$port/
    for _ in $(seq 100); do
        /usr/bin/python3 -c "import urllib.request as u; u.urlopen('${site_url}clips.json')" \
            2>/dev/null && break
        sleep 0.05
    done
    : >"$2" # the probes are not part of any visit
}
