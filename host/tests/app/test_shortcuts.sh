#!/usr/bin/env bash
# Quit (Ctrl+Q) and Close Window (Ctrl+W) end the application with status 0.
source "$(dirname "$0")/harness.sh"
harness_init

for keys in ctrl+q ctrl+w; do
  app_start "$KORVA_FIXTURE_APP"
  app_window 30
  app_wait_painted 2 30  # the fixture page is up: window and page differ
  app_key "$keys"
  app_wait_exit 20
  expect_equal "$APP_STATUS" 0 "exit status after $keys"
done
echo "PASS"
