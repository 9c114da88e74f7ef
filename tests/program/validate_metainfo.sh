#!/usr/bin/env bash
# Validates an AppStream metainfo file offline: appstreamcli validate with the
# options given. The program has no homepage, which appstream 1.0 reports as a
# warning (url-homepage-missing); that tag is marked accepted with the
# validator's own --override, on the versions that know the tag.
set -euo pipefail
metainfo=$1
shift
overrides=()
probe=$(appstreamcli validate --no-net --override=url-homepage-missing=info /dev/null 2>&1 || true)
if ! grep -q "not recognized" <<<"$probe"; then
    overrides=(--override=url-homepage-missing=info)
fi
exec appstreamcli validate --no-net "${overrides[@]}" "$@" "$metainfo"
