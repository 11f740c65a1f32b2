#!/usr/bin/env python3
"""Writes each sport's default scoreboard template (resources/templates/<Sport>.tiv6),
the default slide template messages show on (resources/templates/Default.tiv6Template)
and the default player card (resources/PlayerProfiles.tiv6).

A template is one 1920 x 1080 slide laid out as a venue board: each team's
name across its half of the top row, a panel per team with a large score, a
centre column with the clock and the period, and a row of the sport's own
figures below. The centre of the board (the zone Settings > Zones makes with
its + button, at a 16:9 or a 16:10 output) is left open: the background and
the advertisements, which lie behind the scoreboard, show there. A text element named after
a key shows the sport screen's value of that key; a shape named after a flag
key (possession, bonus) shows while the flag is set. The names used here are
the keys of the sports' score cards and screens; the template test of the
sport screens checks that every named element of every template is bound, so
a key renamed in a score card fails that test. Run it again after changing a
layout; the files it writes are committed.
"""
import base64
import os
import struct
import sys
import uuid
from xml.sax.saxutils import quoteattr

RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")
OUT = os.path.join(RESOURCES, "templates")
W, H = 1920, 1080

BACKGROUND = (0.043, 0.063, 0.110, 1)
HOME = (0.086, 0.216, 0.431, 1)
VISITOR = (0.431, 0.102, 0.102, 1)
CELL = (0.0, 0.0, 0.0, 0.85)
WHITE = (255, 255, 255)
AMBER = (255, 196, 40)
RED = (255, 70, 60)
GREY = (190, 200, 215)
LIGHT = (1.0, 0.78, 0.16, 1)


# The boards' typeface. Every bound box is given the type size at which the
# widest value its field takes from the screen's controls fits on one line.
# A wider value (a controller's four-digit score) is drawn smaller by the
# text element, whole on one line, rather than broken inside its word.
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
PADDING = 5  # the layout's line fragment padding, each side
SPARE = 8    # pixels left over for hinting and rounding


def font_metrics(path):
    """Units per em, line height in units and the advance of each printable
    ASCII character, read from the font's head, hhea, hmtx and cmap tables."""
    with open(path, "rb") as f:
        data = f.read()
    tables = {}
    for i in range(struct.unpack(">H", data[4:6])[0]):
        tag, _, offset, _ = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode("ascii")] = offset
    head, hhea, hmtx, cmap = tables["head"], tables["hhea"], tables["hmtx"], tables["cmap"]
    upem = struct.unpack(">H", data[head + 18:head + 20])[0]
    ascent, descent, gap = struct.unpack(">hhh", data[hhea + 4:hhea + 10])
    metrics = struct.unpack(">H", data[hhea + 34:hhea + 36])[0]
    advances = [struct.unpack(">H", data[hmtx + 4 * i:hmtx + 4 * i + 2])[0] for i in range(metrics)]
    glyphs = {}
    for i in range(struct.unpack(">H", data[cmap + 2:cmap + 4])[0]):
        platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        table = cmap + offset
        if (platform, encoding) != (3, 1) or struct.unpack(">H", data[table:table + 2])[0] != 4:
            continue
        count2 = struct.unpack(">H", data[table + 6:table + 8])[0]
        count = count2 // 2
        ends = struct.unpack(f">{count}H", data[table + 14:table + 14 + count2])
        starts = struct.unpack(f">{count}H", data[table + 16 + count2:table + 16 + 2 * count2])
        deltas = struct.unpack(f">{count}h", data[table + 16 + 2 * count2:table + 16 + 3 * count2])
        ranges = table + 16 + 3 * count2
        offsets = struct.unpack(f">{count}H", data[ranges:ranges + count2])
        for s in range(count):
            for c in range(max(32, starts[s]), min(ends[s], 126) + 1):
                if offsets[s] == 0:
                    g = (c + deltas[s]) & 0xFFFF
                else:
                    at = ranges + 2 * s + offsets[s] + 2 * (c - starts[s])
                    g = struct.unpack(">H", data[at:at + 2])[0]
                    g = (g + deltas[s]) & 0xFFFF if g else 0
                glyphs[chr(c)] = advances[min(g, metrics - 1)]
    return upem, ascent - descent + gap, glyphs


UPEM, LINE, ADVANCE = font_metrics(FONT)


def fitted_size(text, size, w, h):
    """The largest whole point size up to size at which text fits a w x h box
    on one line."""
    units = sum(ADVANCE.get(c, ADVANCE["W"]) for c in text)
    across = (w - 2 * PADDING - SPARE) * UPEM / max(1, units)
    down = h * UPEM / LINE
    return max(1, min(size, int(across), int(down)))


def color_text(c):
    return " ".join(f"{v:.5f}".rstrip("0").rstrip(".") if v not in (0, 1) else str(int(v)) for v in c)


def element_uuid(sport, index):
    # Stable across runs, so regenerating a template changes only what changed.
    return str(uuid.uuid5(uuid.NAMESPACE_URL, f"tivora-template:{sport}:{index}")).upper()


def rtf(text, size, rgb, align="qc"):
    r, g, b = rgb
    body = ("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n"
            "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fnil\\fcharset0 DejaVuSans-Bold;}\n"
            f"{{\\colortbl;\\red{r}\\green{g}\\blue{b};}}\n"
            f"\\pard\\pardeftab720\\{align}\\partightenfactor0\n"
            f"\\f0\\b\\fs{size * 2} \\cf1 {text}}}")
    return base64.b64encode(body.encode("ascii")).decode("ascii")


COMMON = ('typeID="0" displayDelay="0.000000" locked="false" persistent="false" fromTemplate="false" '
          'opacity="1.000000" source="" rotation="0.000000" drawingShadow="false" drawingStroke="false" '
          'isHidden="false"')
GEOMETRY = ('<TSRect3D tsXMLIvarName="position">{{{x} {y} 0 {w} {h}}}</TSRect3D>\n'
            '<shadow tsXMLIvarName="shadow">0.000000|0 0 0 0.33333|{{4, -4}}</shadow>\n'
            '<dictionary tsXMLIvarName="stroke">\n'
            '    <NSColor tsXMLDictionaryKey="TSShapeElementStrokeColorKey">0 0 0 1</NSColor>\n'
            '    <NSNumber tsXMLDictionaryKey="TSShapeElementStrokeWidthKey" hint="float">1.000000</NSNumber>\n'
            '</dictionary>')


class Slide:
    def __init__(self, sport):
        self.sport = sport
        self.parts = []
        self.keys = []
        self.widest = {}

    def _id(self):
        return element_uuid(self.sport, len(self.parts))

    def shape(self, x, y, w, h, fill, radius=0, name=""):
        if name:
            self.keys.append(name)
        self.parts.append(
            f'<TSShapeElement displayName={quoteattr(name)} UUID="{self._id()}" {COMMON} '
            f'bezelRadius="{radius:.6f}" drawingFill="true" fillColor="{color_text(fill)}">\n'
            + GEOMETRY.format(x=x, y=y, w=w, h=h) + '\n</TSShapeElement>')

    def text(self, x, y, w, h, size, rgb, shown, name="", align="qc", widest=None):
        """A text box; a bound one (named) takes the type size at which the
        widest value of its field fits."""
        if name:
            self.keys.append(name)
            size = fitted_size(widest if widest is not None else shown, size, w, h)
            self.widest[name] = widest if widest is not None else shown
        self.parts.append(
            f'<TSTextElement displayName={quoteattr(name)} UUID="{self._id()}" {COMMON} bezelRadius="0.000000" '
            'drawingFill="false" fillColor="" adjustsHeightToFit="false" useAllCaps="false" '
            'verticalAlignment="0" revealType="0">\n'
            + GEOMETRY.format(x=x, y=y, w=w, h=h) + '\n'
            f'<NSString tsXMLIvarName="RTFData">{rtf(shown, size, rgb, align)}</NSString>\n</TSTextElement>')

    def image(self, x, y, w, h, name):
        """An image element without a picture of its own (a card's photo)."""
        self.keys.append(name)
        self.parts.append(
            f'<TSImageElement displayName={quoteattr(name)} UUID="{self._id()}" {COMMON} bezelRadius="0.000000" '
            'drawingFill="false" fillColor="" scaleBehavior="0" playbackBehavior="1" goToNextDuration="10.000000" '
            'flippedHorizontally="false" flippedVertically="false" scaleSize="{1, 1}" imageOffset="{0, 0}" '
            'manufactureURL="" manufactureName="" format="">\n'
            + GEOMETRY.format(x=x, y=y, w=w, h=h) + '\n</TSImageElement>')

    def label(self, x, y, w, text, size=40):
        # Narrow boxes take a smaller caption rather than a wrapped one.
        self.text(x, y, w, size + 20, fitted_size(text, size, w, size + 20), GREY, text)

    def figure(self, x, y, w, caption, key, shown="0", size=96, rgb=AMBER, widest="88"):
        """A caption over a value box, the value bound to key."""
        self.label(x, y, w, caption)
        self.shape(x, y + 64, w, size + 44, CELL, 12)
        self.text(x, y + 64, w, size + 44, size, rgb, shown, key, widest=widest)

    def light(self, x, y, size, key):
        """A lamp lit while the flag key is set, over its dark socket."""
        self.shape(x, y, size, size, CELL, size / 2)
        self.shape(x, y, size, size, LIGHT, size / 2, key)

    def xml(self):
        # The first element of a slide is the front one: the parts, added
        # back to front, are written in reverse.
        body = "\n".join(reversed(self.parts))
        indent = " " * 24
        body = "\n".join(indent + line for line in body.splitlines())
        return body


PANEL_W = 640
LEFT_X, RIGHT_X = 40, W - 40 - PANEL_W
CENTRE_X, CENTRE_W = LEFT_X + PANEL_W + 20, W - 2 * (LEFT_X + PANEL_W + 20)
# Each team's name across its half of the board, above the panels, on a strip
# a little larger than its box.
NAME_Y, NAME_H, NAME_W, NAME_INSET = 20, 110, 940, 5
NAME_X = (15, W - 15 - NAME_W)
PANEL_Y = NAME_Y + NAME_H + 20

# The widest value of each kind of field. Digits of the typeface are all of
# one width, so "888" stands for any three-digit number.
NAME = "WWWWWWWWWWWWWWW"  # team names: fifteen of the widest capital
SCORE = "888"             # three-digit scores in every sport
CLOCK = "1:40:00"         # a 100-minute game clock in the screens' H:MM:SS
PERIOD = "OT"             # the period past its last number
TWO = "88"                # counts of at most two digits
THREE = "888"             # shots and saves
PENALTY_TIME = "10:00"    # a ten-minute misconduct
# A message (and a new slide) takes the default slide template's text box,
# which grows up from the bottom edge: one line sits in this strip, which
# every board keeps free; longer messages cover the row of figures above it,
# never the clock, the scores or the team names.
MESSAGE_Y = 990
MESSAGE_BOX = (40, 700, W - 80, H - 4 - 700)
# The open centre: a new zone is the output's middle quarter, which on a
# 16:10 output is 480 x 300 of the fitted board, on a 16:9 one 480 x 270.
OPEN = (720, 390, 480, 300)
BELOW_OPEN = OPEN[1] + OPEN[3] + 10


def background(s):
    """The board's ground around the open centre."""
    x, y, w, h = OPEN
    s.shape(0, 0, W, y, BACKGROUND)
    s.shape(0, y + h, W, H - y - h, BACKGROUND)
    s.shape(0, y, x, h, BACKGROUND)
    s.shape(x + w, y, W - x - w, h, BACKGROUND)


def names(s, one, two, key=lambda team: team + "Name"):
    for x, fill, team, shown in ((NAME_X[0], HOME, "teamOne", one), (NAME_X[1], VISITOR, "teamTwo", two)):
        s.shape(x, NAME_Y, NAME_W, NAME_H, fill, 8)
        i = NAME_INSET
        s.text(x + i, NAME_Y + i, NAME_W - 2 * i, NAME_H - 2 * i, 80, WHITE, shown, key(team), widest=NAME)


def compact(s, y, caption, key, shown, widest, h=75):
    """A caption beside its value in one row of the centre column."""
    s.label(CENTRE_X, y + (h - 60) // 2, 220, caption, 34)
    s.shape(CENTRE_X + 240, y, CENTRE_W - 240, h, CELL, 12)
    s.text(CENTRE_X + 240, y, CENTRE_W - 240, h, 60, WHITE, shown, key, widest=widest)


def board(sport, one, two, score_key, period=None, clock=True, panel_h=600, score=SCORE):
    """The frame every sport shares: the background, the team names, the two
    team panels with the scores, and the centre column's clock and period
    above the open centre. one and two are the default names shown until the
    screen binds them."""
    s = Slide(sport)
    background(s)
    names(s, one, two)
    bottom = 40 + panel_h
    for x, fill, team in ((LEFT_X, HOME, "teamOne"), (RIGHT_X, VISITOR, "teamTwo")):
        s.shape(x, PANEL_Y, PANEL_W, bottom - PANEL_Y, fill, 28)
        s.shape(x + 30, PANEL_Y + 20, PANEL_W - 60, bottom - PANEL_Y - 40, CELL, 20)
        s.text(x + 30, PANEL_Y + 20, PANEL_W - 60, bottom - PANEL_Y - 40, 300, AMBER, "0", team + score_key, widest=score)
    y = PANEL_Y
    if clock:
        s.shape(CENTRE_X, y, CENTRE_W, 150, CELL, 20)
        s.text(CENTRE_X, y, CENTRE_W, 150, 130, AMBER, "0:00", "clock", widest=CLOCK)
        y += 160
    if period:
        caption, key, shown, widest = period
        compact(s, y, caption, key, shown, widest)
    return s


def team_figures(s, y, figures):
    """Figures under each team panel: (caption, key suffix, shown, widest) per
    column."""
    count = len(figures)
    gap = 20
    w = (PANEL_W - gap * (count - 1)) // count
    for x0, team in ((LEFT_X, "teamOne"), (RIGHT_X, "teamTwo")):
        for i, (caption, suffix, shown, widest) in enumerate(figures):
            s.figure(x0 + i * (w + gap), y, w, caption, team + suffix, shown, widest=widest)


def possession(s, y=BELOW_OPEN + 40, caption=None, size=80):
    """Possession arrows at the centre column's edges, shown for the side that
    has the ball."""
    if caption:
        s.label(CENTRE_X + size + 20, y + (size - 54) // 2, CENTRE_W - 2 * (size + 20), caption, 34)
    for x, key in ((CENTRE_X + 10, "teamOnePossession"), (CENTRE_X + CENTRE_W - 10 - size, "teamTwoPossession")):
        s.light(x, y, size, key)


def set_rows(s, y):
    """Each set's games or points, a row per team, under a SETS caption."""
    s.label(CENTRE_X, y, CENTRE_W, "SETS", 34)
    w = (CENTRE_W - 40) // 5
    for row, team in enumerate(("teamOne", "teamTwo")):
        for k in range(1, 6):
            x = CENTRE_X + (k - 1) * (w + 10)
            top = y + 60 + row * 110
            s.shape(x, top, w, 100, CELL, 10)
            s.text(x, top, w, 100, 56, AMBER, " ", f"{team}Set{k}", widest=TWO)


def basketball():
    s = board("Basketball", "HOME", "GUEST", "Score", ("PERIOD", "period", "1", PERIOD))
    team_figures(s, 680, [("FOULS", "Fouls", "0", TWO), ("TIME-OUTS", "TimeOuts", "0", TWO)])
    # Bonus lights under each team's figures.
    for x0, team in ((LEFT_X, "teamOne"), (RIGHT_X, "teamTwo")):
        s.label(x0, 910, 300, "BONUS")
        for light in (1, 2):
            s.light(x0 + 300 + (light - 1) * 120, 900, 90, f"{team}Bonus{light}")
    possession(s, caption="POSSESSION")
    return s


def hockey(sport="Hockey", period_caption="PERIOD", saves=True):
    s = board(sport, "HOME", "GUEST", "Score", (period_caption, "period", "1", PERIOD))
    figures = [("SHOTS", "Shots", "0", THREE)]
    if saves:
        figures.append(("SAVES", "Saves", "0", THREE))
    # Water polo's time-outs left are the screen's "T.O.L.".
    figures.append(("T-O" if saves else "T.O.L.", "TimeOuts", "0", TWO))
    team_figures(s, 680, figures)
    # Each team's first two penalties, under the open centre: player and time left.
    for x0, team in ((CENTRE_X, 1), (CENTRE_X + CENTRE_W // 2 + 10, 2)):
        w = CENTRE_W // 2 - 10
        s.label(x0, BELOW_OPEN - 10, w, "PENALTY", 34)
        for slot in (1, 2):
            y = BELOW_OPEN + 50 + (slot - 1) * 118
            s.shape(x0, y, w, 112, CELL, 12)
            s.text(x0, y, w, 50, 44, WHITE, " ", f"T{team}P{slot}Number", widest=TWO)
            s.text(x0, y + 48, w, 64, 56, RED, " ", f"T{team}P{slot}Time", widest=PENALTY_TIME)
    return s


def soccer():
    s = board("Soccer", "HOME", "GUEST", "Score", ("HALF", "period", "1", PERIOD))
    team_figures(s, 680, [("SHOTS", "Shots", "0", THREE), ("SAVES", "Saves", "0", THREE),
                          ("CORNERS", "CornerKick", "0", TWO)])
    s.figure(CENTRE_X + 80, BELOW_OPEN, CENTRE_W - 160, "ADDED", "extraTime", "0", 96, WHITE, "+88")
    return s


def football():
    s = board("Football", "HOME", "GUEST", "Score", ("QUARTER", "period", "1", PERIOD))
    team_figures(s, 680, [("TIME-OUTS", "TimeOuts", "3", TWO)])
    # Down, distance and the ball's place in one row under the open centre,
    # the possession arrows under them, above the message strip.
    w = (CENTRE_W - 40) // 3
    for i, (caption, key, shown, widest) in enumerate((("DOWN", "down", "1", "8"), ("TO GO", "toGo", "10", TWO),
                                                        ("BALL ON", "ballLocation", "25", TWO))):
        s.figure(CENTRE_X + i * (w + 20), BELOW_OPEN, w, caption, key, shown, 80, WHITE, widest)
    possession(s, BELOW_OPEN + 200, size=70)
    return s


def baseball():
    # The visitors bat first: team one is the visiting side. The panels are
    # shorter than the other sports' so that the line score stays above the
    # message strip; the inning and the count sit above the open centre.
    s = board("Baseball", "VISITOR", "HOME", "Runs", None, clock=False, panel_h=550)
    team_figures(s, 606, [("HITS", "Hits", "0", TWO), ("ERRORS", "Errors", "0", TWO)])
    compact(s, PANEL_Y, "INNING", "inning", "1", TWO)
    w = (CENTRE_W - 40) // 3
    for i, (caption, key) in enumerate((("BALL", "balls"), ("STRIKE", "strikes"), ("OUT", "outs"))):
        x = CENTRE_X + i * (w + 20)
        s.label(x, PANEL_Y + 85, w, caption, 30)
        s.shape(x, PANEL_Y + 135, w, 100, CELL, 12)
        s.text(x, PANEL_Y + 135, w, 100, 72, WHITE, "0", key, widest="8")
    # The line score: the screen's shown inning columns (their numbers
    # follow the innings played) and each side's runs in them.
    columns = 9
    x0, name_w, top = LEFT_X, 260, 820
    w = (W - 2 * LEFT_X - name_w - 10 * columns) // columns
    s.shape(x0, top, W - 2 * LEFT_X, MESSAGE_Y - top, CELL, 12)
    for k in range(1, columns + 1):
        x = x0 + name_w + (k - 1) * (w + 10)
        s.text(x, top + 2, w, 42, 32, GREY, str(k), f"ILabel{k}", widest=TWO)
        s.text(x, top + 44, w, 60, 48, AMBER, " ", f"T1I{k}", widest=THREE)
        s.text(x, top + 106, w, 60, 48, AMBER, " ", f"T2I{k}", widest=THREE)
    s.text(x0 + 10, top + 44, name_w - 20, 60, 40, WHITE, "VISITOR", "", "ql")
    s.text(x0 + 10, top + 106, name_w - 20, 60, 40, WHITE, "HOME", "", "ql")
    return s


def tennis():
    s = board("Tennis", "PLAYER 1", "PLAYER 2", "Score", None, clock=False)
    team_figures(s, 680, [("SETS", "Sets", "0", "8"), ("GAMES", "Games", "0", TWO)])
    s.label(CENTRE_X, PANEL_Y + 20, CENTRE_W, "POINTS")
    possession(s, PANEL_Y + 110, "SERVE")
    set_rows(s, BELOW_OPEN - 10)
    return s


def volleyball():
    # The set rows show the ended sets only; the set being played is the
    # card's period (the set's number) and the panels' points.
    s = board("Volleyball", "HOME", "GUEST", "Score", ("SET", "period", "1", TWO), clock=False)
    s.label(CENTRE_X, PANEL_Y + 82, CENTRE_W, "POINTS")
    team_figures(s, 680, [("SETS WON", "GamesWon", "0", "8"), ("T-O", "TimeOuts", "0", TWO)])
    possession(s, PANEL_Y + 150, "SERVE")
    set_rows(s, BELOW_OPEN - 10)
    return s


def custom_like(sport, keys_for_team, game):
    """Custom and Australian football keys are "<team>_<key>" of the
    controls' keys; the clock is the first game panel's control."""
    s = Slide(sport)
    background(s)
    names(s, "HOME", "GUEST", lambda team: "1_name" if team == "teamOne" else "2_name")
    # Without figures below, the panels take the board's height above the
    # message strip.
    bottom = 640 if keys_for_team else MESSAGE_Y - 20
    for team, x, fill in ((1, LEFT_X, HOME), (2, RIGHT_X, VISITOR)):
        s.shape(x, PANEL_Y, PANEL_W, bottom - PANEL_Y, fill, 28)
        if keys_for_team:
            s.shape(x + 30, PANEL_Y + 20, PANEL_W - 60, bottom - PANEL_Y - 40, CELL, 20)
            s.text(x + 30, PANEL_Y + 20, PANEL_W - 60, bottom - PANEL_Y - 40, 300, AMBER, "0", f"{team}_score",
                   widest=SCORE)
        figures = keys_for_team
        if figures:
            gap = 20
            w = (PANEL_W - gap * (len(figures) - 1)) // len(figures)
            for i, (caption, key, widest) in enumerate(figures):
                s.figure(x + i * (w + gap), 680, w, caption, f"{team}_{key}", "0", widest=widest)
    # The game column's controls above the open centre.
    y = PANEL_Y
    for caption, key, shown, size, widest in game:
        if caption:
            compact(s, y, caption, key, shown, widest)
            y += 85
        else:
            s.shape(CENTRE_X, y, CENTRE_W, 150, CELL, 20)
            s.text(CENTRE_X, y, CENTRE_W, 150, size, AMBER, shown, key, widest=widest)
            y += 160
    return s


def templates():
    return {
        "Basketball": basketball(),
        "Hockey": hockey(),
        "Lacrosse": hockey("Lacrosse", "QUARTER"),
        # The water polo screen has no saves control.
        "WaterPolo": hockey("WaterPolo", "QUARTER", saves=False),
        "Soccer": soccer(),
        "Football": football(),
        "Baseball": baseball(),
        "Tennis": tennis(),
        "Volleyball": volleyball(),
        "AustralianFootball": custom_like("AustralianFootball", [("GOALS", "goals", TWO), ("BEHINDS", "behinds", TWO)],
                                          [(None, "1_game_clock", "20:00", 130, CLOCK)]),
        # A new custom sport has no controls yet, so nothing but its teams'
        # names to bind; Generate Template makes the board of its controls.
        "Custom": custom_like("Custom", [], []),
    }


DOCUMENT = '''<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<TSPresentationDocument versionNumber="600" docType="0" width="1920" height="1080" usedCount="0" backgroundColor="" drawingBackgroundColor="false" lastDateUsed="" selectedArrangementID="" category="" resourcesDirectory="" notes="" dataPath="" dataEnabled="false" CCLIDisplay="false" CCLIAuthor="" CCLIArtistCredits="" CCLISongTitle="" CCLIPublisher="" CCLICopyrightYear="" CCLISongNumber="" chordChartPath="">
    <TSTransition transitionType="0" transitionDirection="3" transitionDuration="1.000000" motionEnabled="false" motionDuration="0.000000" motionSpeed="0.000000" groupIndex="0" orderIndex="0" slideBuildAction="0" slideBuildDelay="0.000000" tsXMLIvarName="transitionObject"/>
    <array tsXMLIvarName="groups">
        <TSSlideGrouping name="{group_name}" uuid="{group}" color="0.33333 0.33333 0.33333 1" hotKey="">
            <array tsXMLIvarName="slides">
                <TSDisplaySlide backgroundColor="0 0 0 1" highlightColor="0 0 0 0" drawingBackgroundColor="false" enabled="true" hotKey="" label="{label}" UUID="{slide}" chordChartPath="" notes="" socialItemCount="0">
                    <array tsXMLIvarName="cues"/>
                    <array tsXMLIvarName="displayElements">
{elements}
                    </array>
                </TSDisplaySlide>
            </array>
        </TSSlideGrouping>
    </array>
    <array tsXMLIvarName="arrangements"/>
    <TSTimeline timeOffset="0.000000" duration="0.000000" selectedMediaTrackIndex="0" loop="false" tsXMLIvarName="timeline">
        <array tsXMLIvarName="timeCues"/>
        <array tsXMLIvarName="mediaTracks"/>
    </TSTimeline>
</TSPresentationDocument>
'''


# The player card (written as DOCUMENT, in its own group and slide, whose ids
# installs that have a copy already keep): a dark panel across the board's lower figures (above the
# message strip, below the scores and the clock) with the photo, the number
# in large amber type, the name in large white type sized for a long name,
# and the position and class. The elements are named after the player's keys.
LONG_NAME = "Maximiliano Castellanos-Whitfield"
CARD_TOP, CARD_H = 700, 270


def player_card():
    s = Slide("PlayerProfiles")
    s.shape(LEFT_X, CARD_TOP, W - 2 * LEFT_X, CARD_H, (0.027, 0.039, 0.075, 1), 24)
    s.shape(70, CARD_TOP + 20, 230, 230, CELL, 12)
    s.image(70, CARD_TOP + 20, 230, 230, "photo_file_path")
    s.text(320, CARD_TOP + 20, 300, 230, 200, AMBER, "00", "number", widest="888")
    s.text(640, CARD_TOP + 20, W - LEFT_X - 30 - 640, 130, 96, WHITE, "Player Name", "name", "ql", LONG_NAME)
    s.text(640, CARD_TOP + 160, 760, 90, 60, GREY, "Position", "position", "ql", "Defensive Midfielder")
    s.text(1420, CARD_TOP + 160, W - LEFT_X - 30 - 1420, 90, 60, GREY, "Class", "player_class", "qr", "Redshirt Senior")
    return s



# The default slide template: one text box, white 72 point type, bottom-aligned
# in MESSAGE_BOX. Its placeholder text is never drawn on the output.
PLACEHOLDER_RTF = ("{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n"
                   "\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fnil\\fcharset0 Helvetica;}\n"
                   "{\\colortbl;\\red255\\green255\\blue255;}\n"
                   "{\\*\\expandedcolortbl;\\csgenericrgb\\c100000\\c100000\\c100000;}\n"
                   "\\pard\\pardeftab720\\qc\\partightenfactor0\n"
                   "\\f0\\b0\\i0\\fs144 \\cf1 Double-click to edit}")
DEFAULT_TEMPLATE = '''<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<TSTemplateDocument versionNumber="600" docType="0" width="1920" height="1080">
  <array tsXMLIvarName="slides">
    <TSDisplaySlide backgroundColor="0 0 0 1" highlightColor="0 0 0 0" drawingBackgroundColor="true" enabled="true" hotKey="" label="" UUID="CA99C010-6722-451F-8C8E-D4A3765F6D95" chordChartPath="" notes="" socialItemCount="0">
      <array tsXMLIvarName="cues"/>
      <array tsXMLIvarName="displayElements">
        <TSTextElement displayName="Text" UUID="48FDCA8D-4500-48E0-96C9-E46BA1AB790B" typeID="0" displayDelay="0.000000" locked="false" persistent="false" fromTemplate="true" opacity="1.000000" source="" bezelRadius="0.000000" rotation="0.000000" drawingFill="false" drawingShadow="false" drawingStroke="false" fillColor="" isHidden="false" adjustsHeightToFit="false" useAllCaps="false" verticalAlignment="2" revealType="0">
          <TSRect3D tsXMLIvarName="position">{{{x} {y} 0 {w} {h}}}</TSRect3D>
          <shadow tsXMLIvarName="shadow">0.000000|0 0 0 0.33333|{{4, -4}}</shadow>
          <dictionary tsXMLIvarName="stroke">
            <NSColor tsXMLDictionaryKey="TSShapeElementStrokeColorKey">0 0 0 1</NSColor>
            <NSNumber tsXMLDictionaryKey="TSShapeElementStrokeWidthKey" hint="float">1.000000</NSNumber>
          </dictionary>
          <NSString tsXMLIvarName="RTFData">{rtf}</NSString>
        </TSTextElement>
      </array>
    </TSDisplaySlide>
  </array>
</TSTemplateDocument>
'''


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    os.makedirs(OUT, exist_ok=True)
    for sport, slide in sorted(templates().items()):
        text = DOCUMENT.format(group_name="Scoreboard", group=element_uuid(sport, "group"), label="Scoreboard 1",
                               slide=element_uuid(sport, "slide"), elements=slide.xml())
        write(os.path.join(OUT, sport + ".tiv6"), text)
    write(os.path.join(RESOURCES, "PlayerProfiles.tiv6"), DOCUMENT.format(
        group_name="TS_GROUP", group="EBF949F4-3002-4BE1-A417-8282BD808901", label="Player Profile",
        slide="7F3C2A10-4B8E-4C1D-9E21-5A6B7C8D9E01", elements=player_card().xml()))
    x, y, w, h = MESSAGE_BOX
    write(os.path.join(OUT, "Default.tiv6Template"),
          DEFAULT_TEMPLATE.format(x=x, y=y, w=w, h=h,
                                  rtf=base64.b64encode(PLACEHOLDER_RTF.encode("ascii")).decode("ascii")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
