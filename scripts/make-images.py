#!/usr/bin/env python3
"""Writes the application's named images (resources/images/*.svg).

The artwork is our own: plain shapes on a 32 x 32 canvas. Run it again after
changing a drawing; the files it writes are committed.
"""
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
GRAY = "#d8d8d8"
GREEN = "#3cc84a"


def svg(body, size=32):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 32 32">\n{body}\n</svg>\n')


def badge(label, color=GRAY, fg="#202020"):
    size = 13 if len(label) <= 2 else 9
    return (f'<rect x="2" y="2" width="28" height="28" rx="5" fill="{color}" stroke="#404040"/>\n'
            f'<text x="16" y="{16 + size * 0.36:.1f}" font-family="DejaVu Sans" font-size="{size}" '
            f'font-weight="bold" text-anchor="middle" fill="{fg}">{label}</text>')


# The toolbar's icons are drawn light: the toolbar is dark.
TOOLBAR_INK = "#e8e8e8"


def speaker(waves):
    body = f'<path d="M4 12 H10 L17 5 V27 L10 20 H4 Z" fill="{TOOLBAR_INK}"/>'
    if waves == 0:
        body += '<path d="M21 11 L29 21 M29 11 L21 21" stroke="#ff6a5a" stroke-width="2.5"/>'
    for i in range(waves):
        r = 5 + 4 * i
        body += (f'<path d="M{17 + r * 0.5:.1f} {16 - r * 0.87:.1f} A{r} {r} 0 0 1 {17 + r * 0.5:.1f} '
                 f'{16 + r * 0.87:.1f}" fill="none" stroke="{TOOLBAR_INK}" stroke-width="2"/>')
    return body


def display(on):
    fill = "#4aa0ff" if on else "#1a1a1a"
    return (f'<rect x="3" y="5" width="26" height="17" rx="2" fill="{fill}" stroke="{TOOLBAR_INK}" stroke-width="2"/>'
            f'<path d="M12 27 H20 M16 22 V27" stroke="{TOOLBAR_INK}" stroke-width="2"/>')


def lock(closed):
    shackle = "M10 14 V9 A6 6 0 0 1 22 9 V14" if closed else "M10 14 V9 A6 6 0 0 1 22 9 V10"
    return (f'<path d="{shackle}" fill="none" stroke="#303030" stroke-width="3"/>'
            '<rect x="6" y="14" width="20" height="15" rx="2" fill="#303030"/>')


def clock(kind):
    body = '<circle cx="16" cy="16" r="13" fill="#f4f4f4" stroke="#303030" stroke-width="2"/>'
    body += '<path d="M16 16 V7 M16 16 L22 19" stroke="#303030" stroke-width="2"/>'
    marks = {"down": "M5 26 L9 22 M5 26 H10", "totime": "M24 4 H30 V10", "elapsed": "M3 6 L8 6 L8 11"}
    body += f'<path d="{marks[kind]}" fill="none" stroke="#c03030" stroke-width="2"/>'
    return body


def sport_tile(ball, field, mark=""):
    """A sport tile: a field colour, the sport's ball or gear drawn over it."""
    body = f'<rect x="1" y="1" width="30" height="30" rx="5" fill="{field}"/>' + ball
    if mark:
        body += (f'<text x="16" y="29" font-family="DejaVu Sans" font-size="6" font-weight="bold" '
                 f'text-anchor="middle" fill="#ffffff">{mark}</text>')
    return body


def sport_tiles():
    white, ink = "#ffffff", "#202020"
    return {
        # An oval ball with its seam, on grass.
        "AUS Football": sport_tile('<ellipse cx="16" cy="14" rx="11" ry="7" fill="#c03a2b" stroke="#7a1d12"/>'
                                   '<path d="M9 14 H23 M13 12 V16 M16 12 V16 M19 12 V16" stroke="#ffffff"/>',
                                   "#2e7d32", "AFL"),
        # A ball with its two stitched seams, on infield dirt.
        "Baseball": sport_tile(f'<circle cx="16" cy="14" r="10" fill="{white}" stroke="#909090"/>'
                               '<path d="M10 7 C14 11 14 17 10 21 M22 7 C18 11 18 17 22 21" fill="none" '
                               'stroke="#d03030" stroke-width="1.5"/>', "#a86a3c"),
        # An orange ball with its black lines, on a wooden court.
        "Basketball": sport_tile('<circle cx="16" cy="14" r="10" fill="#ef7d1a" stroke="#202020"/>'
                                 f'<path d="M6 14 H26 M16 4 V24 M9 7 C13 11 13 17 9 21 M23 7 C19 11 19 17 23 21" '
                                 f'fill="none" stroke="{ink}" stroke-width="1.2"/>', "#d9b27a"),
        # A pointed brown ball with its laces, on turf with yard lines.
        "Football": sport_tile('<path d="M4 22 L28 22 M4 8 L28 8" stroke="#ffffff" stroke-width="1"/>'
                               '<path d="M5 15 C9 6 23 6 27 15 C23 24 9 24 5 15 Z" fill="#7b3f1d" stroke="#3e1f0e"/>'
                               '<path d="M11 15 H21 M13 13 V17 M16 13 V17 M19 13 V17" stroke="#ffffff" stroke-width="1.2"/>',
                               "#2e7d32"),
        # A stick and a puck, on ice.
        "Hockey": sport_tile(f'<path d="M9 4 L17 20 L25 20" fill="none" stroke="{ink}" stroke-width="3" '
                             'stroke-linecap="round"/><ellipse cx="10" cy="23" rx="5" ry="2.2" fill="#101010"/>',
                             "#cfe6f5"),
        # A stick with its net pocket and a ball.
        "Lax": sport_tile(f'<path d="M8 24 L19 11" stroke="{ink}" stroke-width="2.5" stroke-linecap="round"/>'
                          '<path d="M19 11 C17 5 25 3 27 7 C28 10 24 13 19 11 Z" fill="#f4f4f4" stroke="#202020"/>'
                          '<circle cx="10" cy="11" r="3" fill="#f4f4f4" stroke="#202020"/>', "#3a7bd5"),
        # A ball of pentagons, on grass.
        "Soccer": sport_tile(f'<circle cx="16" cy="14" r="10" fill="{white}" stroke="{ink}"/>'
                             f'<path d="M16 10 L20 13 L18.5 18 L13.5 18 L12 13 Z" fill="{ink}"/>'
                             f'<path d="M16 10 V4.5 M20 13 L25.5 11 M18.5 18 L22 22.5 M13.5 18 L10 22.5 M12 13 L6.5 11" '
                             f'stroke="{ink}"/>', "#388e3c"),
        # A yellow ball with its curved seam, on a hard court.
        "Tennis": sport_tile('<circle cx="16" cy="14" r="10" fill="#d8e84a" stroke="#8a9a20"/>'
                             '<path d="M7 9 C13 12 13 16 7 19 M25 9 C19 12 19 16 25 19" fill="none" '
                             'stroke="#ffffff" stroke-width="1.5"/>', "#3f6fb5"),
        # A ball of three-coloured panels, over a net.
        "Volleyball": sport_tile('<path d="M2 24 H30" stroke="#ffffff" stroke-width="2"/>'
                                 f'<circle cx="16" cy="12" r="9" fill="{white}" stroke="{ink}"/>'
                                 '<path d="M16 3 C12 8 12 14 16 12 C20 14 24 10 25 12 M16 12 C14 16 10 19 8 17" '
                                 'fill="none" stroke="#2a5db0" stroke-width="1.6"/>', "#f0a030"),
        # A blank scoreboard of any sport: two scores and a clock.
        "Custom": sport_tile('<rect x="4" y="5" width="24" height="17" rx="2" fill="#101010" stroke="#909090"/>'
                             '<text x="10" y="19" font-family="DejaVu Sans" font-size="9" font-weight="bold" '
                             'text-anchor="middle" fill="#ffc428">0</text>'
                             '<text x="22" y="19" font-family="DejaVu Sans" font-size="9" font-weight="bold" '
                             'text-anchor="middle" fill="#ffc428">0</text>'
                             '<path d="M14 9 H18" stroke="#ff4030" stroke-width="2"/>', "#5a5f6a", "ANY"),
    }


def images():
    items = {}
    # The sport chooser's tiles, drawn large enough for the tile's button.
    for name, body in sport_tiles().items():
        items[name] = (body, 100)
    for waves, name in enumerate(["TBVolumeMute", "TBVolumeLow", "TBVolumeMedium", "TBVolumeHigh"]):
        items[name] = speaker(waves)
    items["TBDisplayOn"] = display(True)
    items["TBDisplayOff"] = display(False)
    items["Locked"] = items["NSLockLockedTemplate"] = lock(True)
    items["Unlocked"] = items["NSLockUnlockedTemplate"] = lock(False)
    items["CountDownTimer"] = clock("down")
    items["CountDownToTime"] = clock("totime")
    items["ElapsedTime"] = clock("elapsed")
    tools = {"TSShapeToolIcon": "\u25a0", "TSTextToolIcon": "T", "TSImageToolIcon": "IMG",
             "TSVideoToolIcon": "VID", "TSLiveVideoToolIcon": "LIVE", "TSTextCrawlerToolIcon": "CRL",
             "TSHTMLToolIcon": "WEB", "TSPenToolIcon": "PEN"}
    for name, label in tools.items():
        items[name] = badge(label)
    lists = {"LWKLibraryIcon": "LIB", "bw_folderIconTemplate": "DIR", "playlist": "\u266a",
             "smartPlaylistIcon": "\u2699", "purchasedPlaylist_icon": "$", "TBVideoImageBin": "BIN",
             "TSPresentationVideo": "PRS", "pcoclipboard": "CLP", "bw_timeline": "TL",
             "bw_timeline_alt": "TL", "arrange": "\u2261", "arrange_alt": "\u2261",
             "bw_fullScreenIcon": "\u2922", "bw_fullScreenIconAlt": "\u2922", "loop": "\u21bb",
             "next": "\u21e5", "stop": "\u25a0", "palindrome": "\u21c4"}
    for name, label in lists.items():
        alt = name.endswith("_alt") or name.endswith("Alt")
        items[name] = badge(label, "#4aa0ff" if alt else GRAY)
    transitions = {"Fade": "FD", "Cube": "CB", "Flip": "FL", "Door": "DR", "Swap": "SW", "Page": "PG",
                   "Ripple": "RP", "FadeThroughBlack": "FB", "Iris": "IR", "Cut": "CT", "Fly": "FY",
                   "Zoom": "ZM", "Wipe": "WP", "Move": "MV", "Push": "PS", "Reveal": "RV"}
    for name, label in transitions.items():
        items["TI" + name] = badge(label)
        items["TI" + name + "Green"] = badge(label, GREEN)
    # No transition: a plain bar on the badge, thick enough to read at 16 px.
    items["TINone"] = ('<rect x="2" y="2" width="28" height="28" rx="5" fill="#a0a0a0" stroke="#404040"/>'
                       '<path d="M9 16 H23" stroke="#202020" stroke-width="4"/>')
    # The social-media module: play and pause, the settings pane, the
    # service logo, the author placeholder and the photo placeholder.
    items["play"] = f'<path d="M9 6 L26 16 L9 26 Z" fill="{TOOLBAR_INK}"/>'
    items["pause"] = (f'<rect x="8" y="6" width="6" height="20" fill="{TOOLBAR_INK}"/>'
                      f'<rect x="18" y="6" width="6" height="20" fill="{TOOLBAR_INK}"/>')
    items["TBGeneral"] = badge("\u2699")
    items["twitterLogo"] = ('<circle cx="16" cy="16" r="14" fill="#1d9bf0"/>'
                            '<path d="M8 20 C12 22 18 22 22 17 C24 14 24 12 24 10 L26 8 L23 9 C21 7 17 8 17 12 '
                            'C13 12 10 10 8 8 C7 11 8 13 10 14 L8 14 C8 16 10 18 12 18 L9 19 Z" fill="#ffffff"/>')
    items["UserIcon"] = ('<rect x="1" y="1" width="30" height="30" rx="6" fill="#c8ccd0"/>'
                         '<circle cx="16" cy="12" r="6" fill="#7a8088"/>'
                         '<path d="M5 29 C6 21 26 21 27 29 Z" fill="#7a8088"/>')
    items["Image_Placeholder"] = ('<rect x="1" y="4" width="30" height="24" rx="2" fill="#e0e0e0" stroke="#909090"/>'
                                  '<circle cx="10" cy="12" r="3" fill="#909090"/>'
                                  '<path d="M3 26 L12 17 L18 23 L23 18 L29 26 Z" fill="#909090"/>')
    return items


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, item in sorted(images().items()):
        body, size = item if isinstance(item, tuple) else (item, 32)
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg(body, size))
    return 0


if __name__ == "__main__":
    sys.exit(main())
