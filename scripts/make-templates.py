#!/usr/bin/env python3
"""Writes each sport's default scoreboard template (resources/templates/<Sport>.tiv6).

A template is one 1920 x 1080 slide laid out as a venue board: a panel per
team with its name and a large score, a centre column with the clock and the
period, and a row of the sport's own figures below. A text element named after
a key shows the sport screen's value of that key; a shape named after a flag
key (possession, bonus) shows while the flag is set. The names used here are
the keys of the sports' score cards and screens; the template test of the
sport screens checks that every named element of every template is bound, so
a key renamed in a score card fails that test. Run it again after changing a
layout; the files it writes are committed.
"""
import base64
import os
import sys
import uuid
from xml.sax.saxutils import quoteattr

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "templates")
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

    def _id(self):
        return element_uuid(self.sport, len(self.parts))

    def shape(self, x, y, w, h, fill, radius=0, name=""):
        if name:
            self.keys.append(name)
        self.parts.append(
            f'<TSShapeElement displayName={quoteattr(name)} UUID="{self._id()}" {COMMON} '
            f'bezelRadius="{radius:.6f}" drawingFill="true" fillColor="{color_text(fill)}">\n'
            + GEOMETRY.format(x=x, y=y, w=w, h=h) + '\n</TSShapeElement>')

    def text(self, x, y, w, h, size, rgb, shown, name="", align="qc"):
        if name:
            self.keys.append(name)
        self.parts.append(
            f'<TSTextElement displayName={quoteattr(name)} UUID="{self._id()}" {COMMON} bezelRadius="0.000000" '
            'drawingFill="false" fillColor="" adjustsHeightToFit="false" useAllCaps="false" '
            'verticalAlignment="0" revealType="0">\n'
            + GEOMETRY.format(x=x, y=y, w=w, h=h) + '\n'
            f'<NSString tsXMLIvarName="RTFData">{rtf(shown, size, rgb, align)}</NSString>\n</TSTextElement>')

    def label(self, x, y, w, text, size=40):
        # Narrow boxes take a smaller caption rather than a wrapped one.
        fitted = min(size, int((w - 8) / (0.8 * max(1, len(text)))))
        self.text(x, y, w, size + 20, fitted, GREY, text)

    def figure(self, x, y, w, caption, key, shown="0", size=96, rgb=AMBER):
        """A caption over a value box, the value bound to key."""
        self.label(x, y, w, caption)
        self.shape(x, y + 64, w, size + 44, CELL, 12)
        self.text(x, y + 64, w, size + 44, size, rgb, shown, key)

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


def board(sport, one, two, score_key, period=None, clock=True, panel_h=600):
    """The frame every sport shares: the background, the two team panels with
    names and scores, and the centre column's clock and period. one and two
    are the default names shown until the screen binds them."""
    s = Slide(sport)
    s.shape(0, 0, W, H, BACKGROUND)
    for x, fill, team, shown in ((LEFT_X, HOME, "teamOne", one), (RIGHT_X, VISITOR, "teamTwo", two)):
        s.shape(x, 40, PANEL_W, panel_h, fill, 28)
        s.text(x + 20, 60, PANEL_W - 40, 130, 80, WHITE, shown, team + "Name")
        s.shape(x + 60, 200, PANEL_W - 120, panel_h - 200, CELL, 20)
        s.text(x + 60, 200, PANEL_W - 120, panel_h - 200, 300, AMBER, "0", team + score_key)
    y = 40
    if clock:
        s.shape(CENTRE_X, y, CENTRE_W, 200, CELL, 20)
        s.text(CENTRE_X, y, CENTRE_W, 200, 130, AMBER, "0:00", "clock")
        y += 230
    if period:
        caption, key, shown = period
        s.figure(CENTRE_X + 80, y, CENTRE_W - 160, caption, key, shown, 120, WHITE)
    return s


def team_figures(s, y, figures):
    """Figures under each team panel: (caption, key suffix, shown) per column."""
    count = len(figures)
    gap = 20
    w = (PANEL_W - gap * (count - 1)) // count
    for x0, team in ((LEFT_X, "teamOne"), (RIGHT_X, "teamTwo")):
        for i, (caption, suffix, shown) in enumerate(figures):
            s.figure(x0 + i * (w + gap), y, w, caption, team + suffix, shown)


def possession(s, y=590):
    """Possession arrows between the panels, shown for the side that has the ball."""
    for x, key in ((CENTRE_X + 20, "teamOnePossession"), (CENTRE_X + CENTRE_W - 100, "teamTwoPossession")):
        s.light(x, y, 80, key)


def basketball():
    s = board("Basketball", "HOME", "GUEST", "Score", ("PERIOD", "period", "1"))
    team_figures(s, 680, [("FOULS", "Fouls", "0"), ("TIME-OUTS", "TimeOuts", "0")])
    # Bonus lights under each team's figures.
    for x0, team in ((LEFT_X, "teamOne"), (RIGHT_X, "teamTwo")):
        s.label(x0, 940, 300, "BONUS")
        for light in (1, 2):
            s.light(x0 + 300 + (light - 1) * 120, 930, 90, f"{team}Bonus{light}")
    possession(s)
    return s


def hockey(sport="Hockey", period_caption="PERIOD"):
    s = board(sport, "HOME", "GUEST", "Score", (period_caption, "period", "1"))
    team_figures(s, 680, [("SHOTS", "Shots", "0"), ("SAVES", "Saves", "0"), ("T-O", "TimeOuts", "0")])
    # Each team's first two penalties: player and time left.
    for x0, team in ((CENTRE_X, 1), (CENTRE_X + CENTRE_W // 2 + 10, 2)):
        w = CENTRE_W // 2 - 10
        s.label(x0, 680, w, "PENALTY", 34)
        for slot in (1, 2):
            y = 740 + (slot - 1) * 150
            s.shape(x0, y, w, 130, CELL, 12)
            s.text(x0, y, w, 60, 48, WHITE, " ", f"T{team}P{slot}Number")
            s.text(x0, y + 60, w, 70, 56, RED, " ", f"T{team}P{slot}Time")
    return s


def soccer():
    s = board("Soccer", "HOME", "GUEST", "Score", ("HALF", "period", "1"))
    team_figures(s, 680, [("SHOTS", "Shots", "0"), ("SAVES", "Saves", "0"), ("CORNERS", "CornerKick", "0")])
    s.figure(CENTRE_X + 80, 680, CENTRE_W - 160, "ADDED", "extraTime", "0", 96, WHITE)
    return s


def football():
    s = board("Football", "HOME", "GUEST", "Score", ("QUARTER", "period", "1"))
    team_figures(s, 680, [("TIME-OUTS", "TimeOuts", "3")])
    w = (CENTRE_W - 20) // 2
    s.figure(CENTRE_X, 680, w, "DOWN", "down", "1", 96, WHITE)
    s.figure(CENTRE_X + w + 20, 680, w, "TO GO", "toGo", "10", 96, WHITE)
    s.figure(CENTRE_X + 80, 880, CENTRE_W - 160, "BALL ON", "ballLocation", "25", 80, WHITE)
    possession(s)
    return s


def baseball():
    # The visitors bat first: team one is the visiting side.
    s = board("Baseball", "VISITOR", "HOME", "Runs", ("INNING", "inning", "1"), clock=False)
    team_figures(s, 680, [("HITS", "Hits", "0"), ("ERRORS", "Errors", "0")])
    w = (CENTRE_W - 40) // 3
    for i, (caption, key) in enumerate((("BALL", "balls"), ("STRIKE", "strikes"), ("OUT", "outs"))):
        s.figure(CENTRE_X + i * (w + 20), 680, w, caption, key, "0", 96, WHITE)
    # The line score: the screen's shown inning columns (their numbers
    # follow the innings played) and each side's runs in them.
    columns = 9
    x0, name_w = LEFT_X, 260
    w = (W - 2 * LEFT_X - name_w - 10 * columns) // columns
    s.shape(x0, 900, W - 2 * LEFT_X, 170, CELL, 12)
    for k in range(1, columns + 1):
        x = x0 + name_w + (k - 1) * (w + 10)
        s.text(x, 902, w, 42, 32, GREY, str(k), f"ILabel{k}")
        s.text(x, 944, w, 60, 48, AMBER, " ", f"T1I{k}")
        s.text(x, 1006, w, 60, 48, AMBER, " ", f"T2I{k}")
    s.text(x0 + 10, 944, name_w - 20, 60, 40, WHITE, "VISITOR", "", "ql")
    s.text(x0 + 10, 1006, name_w - 20, 60, 40, WHITE, "HOME", "", "ql")
    return s


def tennis():
    s = board("Tennis", "PLAYER 1", "PLAYER 2", "Score", None, clock=False)
    team_figures(s, 680, [("SETS", "Sets", "0"), ("GAMES", "Games", "0")])
    s.label(CENTRE_X, 60, CENTRE_W, "POINTS")
    return s


def volleyball():
    # The card keeps the current set as a number, not as text: the set rows
    # below show where the match stands.
    s = board("Volleyball", "HOME", "GUEST", "Score", None, clock=False)
    s.label(CENTRE_X, 60, CENTRE_W, "POINTS")
    team_figures(s, 680, [("SETS WON", "GamesWon", "0"), ("T-O", "TimeOuts", "0")])
    # Each set's points, a row per team.
    s.label(CENTRE_X, 680, CENTRE_W, "SETS", 34)
    w = (CENTRE_W - 40) // 5
    for row, team in enumerate(("teamOne", "teamTwo")):
        for k in range(1, 6):
            x = CENTRE_X + (k - 1) * (w + 10)
            y = 740 + row * 130
            s.shape(x, y, w, 110, CELL, 10)
            s.text(x, y, w, 110, 56, AMBER, " ", f"{team}Set{k}")
    return s


def custom_like(sport, keys_for_team, game):
    """Custom and Australian football keys are "<team>_<key>" of the
    controls' keys; the clock is the first game panel's control."""
    s = Slide(sport)
    s.shape(0, 0, W, H, BACKGROUND)
    # Without figures below, the panels take the board's height.
    panel_h = 600 if keys_for_team else H - 80
    for team, x, fill, shown in ((1, LEFT_X, HOME, "HOME"), (2, RIGHT_X, VISITOR, "GUEST")):
        s.shape(x, 40, PANEL_W, panel_h, fill, 28)
        s.text(x + 20, 60, PANEL_W - 40, 130, 80, WHITE, shown, f"{team}_name")
        if keys_for_team:
            s.shape(x + 60, 200, PANEL_W - 120, panel_h - 200, CELL, 20)
            s.text(x + 60, 200, PANEL_W - 120, panel_h - 200, 300, AMBER, "0", f"{team}_score")
        figures = keys_for_team
        if figures:
            gap = 20
            w = (PANEL_W - gap * (len(figures) - 1)) // len(figures)
            for i, (caption, key) in enumerate(figures):
                s.figure(x + i * (w + gap), 680, w, caption, f"{team}_{key}", "0")
    y = 40
    for caption, key, shown, size in game:
        if caption:
            s.figure(CENTRE_X + 40, y, CENTRE_W - 80, caption, key, shown, size, WHITE)
            y += 64 + size + 44 + 30
        else:
            s.shape(CENTRE_X, y, CENTRE_W, 200, CELL, 20)
            s.text(CENTRE_X, y, CENTRE_W, 200, size, AMBER, shown, key)
            y += 230
    return s


def templates():
    return {
        "Basketball": basketball(),
        "Hockey": hockey(),
        "Lacrosse": hockey("Lacrosse", "QUARTER"),
        "WaterPolo": hockey("WaterPolo", "QUARTER"),
        "Soccer": soccer(),
        "Football": football(),
        "Baseball": baseball(),
        "Tennis": tennis(),
        "Volleyball": volleyball(),
        "AustralianFootball": custom_like("AustralianFootball", [("GOALS", "goals"), ("BEHINDS", "behinds")],
                                          [(None, "1_game_clock", "20:00", 130)]),
        # A new custom sport has no controls yet, so nothing but its teams'
        # names to bind; Generate Template makes the board of its controls.
        "Custom": custom_like("Custom", [], []),
    }


DOCUMENT = '''<?xml version="1.0" encoding="utf-8" standalone="yes"?>
<TSPresentationDocument versionNumber="600" docType="0" width="1920" height="1080" usedCount="0" backgroundColor="" drawingBackgroundColor="false" lastDateUsed="" selectedArrangementID="" category="" resourcesDirectory="" notes="" dataPath="" dataEnabled="false" CCLIDisplay="false" CCLIAuthor="" CCLIArtistCredits="" CCLISongTitle="" CCLIPublisher="" CCLICopyrightYear="" CCLISongNumber="" chordChartPath="">
    <TSTransition transitionType="0" transitionDirection="3" transitionDuration="1.000000" motionEnabled="false" motionDuration="0.000000" motionSpeed="0.000000" groupIndex="0" orderIndex="0" slideBuildAction="0" slideBuildDelay="0.000000" tsXMLIvarName="transitionObject"/>
    <array tsXMLIvarName="groups">
        <TSSlideGrouping name="Scoreboard" uuid="{group}" color="0.33333 0.33333 0.33333 1" hotKey="">
            <array tsXMLIvarName="slides">
                <TSDisplaySlide backgroundColor="0 0 0 1" highlightColor="0 0 0 0" drawingBackgroundColor="false" enabled="true" hotKey="" label="Scoreboard 1" UUID="{slide}" chordChartPath="" notes="" socialItemCount="0">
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


def main():
    os.makedirs(OUT, exist_ok=True)
    for sport, slide in sorted(templates().items()):
        text = DOCUMENT.format(group=element_uuid(sport, "group"), slide=element_uuid(sport, "slide"),
                               elements=slide.xml())
        with open(os.path.join(OUT, sport + ".tiv6"), "w", encoding="utf-8") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
