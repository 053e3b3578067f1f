#!/usr/bin/env bash
# How the package tests see the game's title screen on their display, taken whole by xdotool and
# ImageMagick from outside the game. Sourced; DISPLAY names the display.

# True when the window named as the game's, of the process pid, covers the display from its
# top-left corner.
#   window_fills_display PID
window_fills_display()
{
    local width height geometry
    read -r width height < <(xdotool getdisplaygeometry)
    geometry=$(xdotool search --pid "$1" --name '^TOP DOWN Zorvants$' getwindowgeometry --shell 2>/dev/null |
        head -n 5 | tr '\n' ' ')
    [[ "$geometry" == *"X=0 Y=0 WIDTH=$width HEIGHT=$height "* ]]
}

# True when a screenshot of the whole display, kept in file, shows the title screen drawn: its
# background reaches all four corners (no corner is black), and it is a picture, not a plain
# fill (a score of colours) with its white menu and leaderboard on it (a hundredth of the
# pixels or more).
#   title_on_screen FILE
title_on_screen()
{
    local shot=$1 width height x y sum colours white
    read -r width height < <(xdotool getdisplaygeometry)
    import -window root "png:$shot" 2>/dev/null || return 1
    for x in 2 $((width - 3)); do
        for y in 2 $((height - 3)); do
            sum=$(convert "$shot" -format "%[fx:int(255*(p{$x,$y}.r+p{$x,$y}.g+p{$x,$y}.b))]" info:) || return 1
            [ "$sum" -gt 0 ] || return 1
        done
    done
    colours=$(convert "$shot" -format '%k' info:) || return 1
    [ "$colours" -ge 8 ] || return 1
    white=$(convert "$shot" -fill black +opaque white -fill white -opaque white -colorspace gray \
        -format '%[fx:int(10000*mean)]' info:) || return 1
    [ "$white" -ge 100 ]
}
