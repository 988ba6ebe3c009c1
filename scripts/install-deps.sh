#!/bin/sh
# Installs everything Marlin needs to build, run and test on Debian 12.
set -eu
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake pkg-config clang-format \
  libwxgtk3.2-dev libcairo2-dev zlib1g-dev liblzma-dev \
  libjpeg-dev libpng-dev libgif-dev libmpg123-dev \
  libfontconfig-dev libfreetype-dev fonts-liberation2 \
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev \
  libpulse-dev pulseaudio pulseaudio-utils \
  libcurl4-openssl-dev ffmpeg \
  libgtest-dev libgmock-dev xvfb xauth xdg-utils libx11-dev libxtst-dev dpkg-dev \
  clang libclang-rt-14-dev parallel
