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


def speaker(waves):
    body = '<path d="M4 12 H10 L17 5 V27 L10 20 H4 Z" fill="#303030"/>'
    if waves == 0:
        body += '<path d="M21 11 L29 21 M29 11 L21 21" stroke="#c03030" stroke-width="2.5"/>'
    for i in range(waves):
        r = 5 + 4 * i
        body += (f'<path d="M{17 + r * 0.5:.1f} {16 - r * 0.87:.1f} A{r} {r} 0 0 1 {17 + r * 0.5:.1f} '
                 f'{16 + r * 0.87:.1f}" fill="none" stroke="#303030" stroke-width="2"/>')
    return body


def display(on):
    fill = "#4aa0ff" if on else "#303030"
    return (f'<rect x="3" y="5" width="26" height="17" rx="2" fill="{fill}" stroke="#202020" stroke-width="2"/>'
            '<path d="M12 27 H20 M16 22 V27" stroke="#202020" stroke-width="2"/>')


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


def images():
    items = {}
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
    items["TINone"] = badge("\u2013", "#a0a0a0")
    # The social-media module: play and pause, the settings pane, the
    # service logo, the author placeholder and the photo placeholder.
    items["play"] = '<path d="M9 6 L26 16 L9 26 Z" fill="#303030"/>'
    items["pause"] = '<rect x="8" y="6" width="6" height="20" fill="#303030"/><rect x="18" y="6" width="6" height="20" fill="#303030"/>'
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
    for name, body in sorted(images().items()):
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg(body))
    return 0


if __name__ == "__main__":
    sys.exit(main())
