#!/usr/bin/env python3
"""Writes the page templates of the options page, its debug console and the pause page from the
tables below, so every button shares one look (the popups' orange pills, white text, gold titles
on the dark panel). Run from this folder: python3 make_pages.py. Texts are six columns: en, pt,
br, es, fr, cn. The shop and the missions page are not written here: ../Shop/make_pages.py
writes them.
"""
import json
import os
import re

ORANGE = [0.95, 0.35, 0.15, 1]
SLATE = [0.3, 0.34, 0.45, 1]
PANEL = [0.07, 0.09, 0.16, 0.9]
POPUP_PANEL = [0.1, 0.12, 0.21, 0.97]
BAND = [0.04, 0.05, 0.1, 0.95]
GOLD = [1, 0.78, 0.2, 1]
WHITE = [1, 1, 1, 1]
GREY = [0.62, 0.66, 0.76, 1]
LAYER = "MenuCamera"
# The buttons that leave a page: the keyboard's Escape and a pad's B press them.
BACK_MESSAGES = ("NTF_BACK_BTN_PRESSED", "NTF_BTN_BACK", "NTF_BTN_RESUME")

T = {
    "options": ["OPTIONS", "OPÇÕES", "OPÇÕES", "OPCIONES", "OPTIONS", "设置"],
    "sound": ["SOUND", "SOM", "SOM", "SONIDO", "SON", "声音"],
    "vibration": ["VIBRATION", "VIBRAÇÃO", "VIBRAÇÃO", "VIBRACIÓN", "VIBRATION", "振动"],
    "ghost": ["GHOST OF BEST RUN", "FANTASMA DO RECORDE", "FANTASMA DO RECORDE", "FANTASMA DEL RÉCORD",
              "FANTÔME DU RECORD", "最佳纪录幽灵"],
    "tutorial": ["RESET TUTORIAL", "REPOR TUTORIAL", "REINICIAR TUTORIAL", "REINICIAR TUTORIAL",
                 "REVOIR LE TUTORIEL", "重置教程"],
    "language": ["LANGUAGE", "IDIOMA", "IDIOMA", "IDIOMA", "LANGUE", "语言"],
    "language_name": ["ENGLISH", "PORTUGUÊS", "PORTUGUÊS (BRASIL)", "ESPAÑOL", "FRANÇAIS", "中文"],
    "privacy": ["PRIVACY POLICY", "PRIVACIDADE", "PRIVACIDADE", "PRIVACIDAD", "CONFIDENTIALITÉ", "隐私政策"],
    "leaderboard": ["RANKING", "RANKING", "RANKING", "RANKING", "CLASSEMENT", "排行榜"],
    "back": ["BACK", "VOLTAR", "VOLTAR", "VOLVER", "RETOUR", "返回"],
    "pause": ["PAUSE", "PAUSA", "PAUSA", "PAUSA", "PAUSE", "暂停"],
    "resume": ["RESUME", "CONTINUAR", "CONTINUAR", "CONTINUAR", "REPRENDRE", "继续"],
}


def node(name, pos=None, comps=None, children=None, scale=None, active=None):
    n = {"name": name, "layer": LAYER}
    if active is not None:
        n["active"] = active
    if pos is not None:
        n["position"] = pos
    if scale is not None:
        n["scale"] = scale
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


# Rounded shapes keep their corners at any size: panels their 46 px radius, pills round ends.
SLICES = {"Panel": {"sliceBorder": 46}, "Pill": {"sliceBorder": 20, "sliceSize": 99}}


def sprite(size, color, order, texture="Game/Interface/Sprites/Panel"):
    f = {"size": size, "color": color, "sortingOrder": order}
    if texture:
        f["texture"] = texture
        f.update(SLICES.get(texture.rsplit("/", 1)[-1], {}))
    return {"type": "SpriteRenderer", "fields": f}


def text(name, pos, words, size, color=WHITE, order=14, box=0, loc=True):
    fields = {"text": words[0] if isinstance(words, list) else words, "fontSize": size, "color": color,
              "alignment": "Center", "sortingOrder": order}
    if box:
        fields["boxWidth"] = box
    comps = [{"type": "TextLabel", "fields": fields}]
    if loc and isinstance(words, list):
        comps.append({"type": "clLocLabel", "fields": {"texts": words}})
    return node(name, pos, comps, scale=[0.01, 0.01, 0.01])


def button(name, pos, size, message, label, font=38, color=ORANGE, icon=None, label_x=0.0, extra=None, order=12):
    kids = []
    box = size[0] * 100 - 10
    if icon:
        kids.append(node("Icon", [-size[0] / 2 + 0.55, 0, -0.05],
                         [sprite([0.62, 0.62], WHITE, order + 1, icon)]))
        # The text keeps clear of the icon: its box reaches from just right of the icon as far
        # on the other side of label_x.
        box = float(round(2 * (label_x + size[0] / 2 - 0.9) * 100))
    if label is not None:
        kids.append(text("Text", [label_x, 0, -0.05], label, font, order=order + 2, box=box))
    kids += extra or []
    touch = {"touchEventsEnabled": True, "touchUpNotification": message}
    if message in BACK_MESSAGES:
        touch["answersBack"] = True  # Escape and a pad's B press it
    comps = [
        sprite(size, color, order, "Game/Interface/Sprites/Pill"),
        {"type": "BoxTouchArea", "fields": {"size": size}},
        {"type": "clMenuTouchComponent", "fields": touch},
    ]
    return node(name, pos, comps, kids)


def pivot(children, hidden):
    return node("Pivot", hidden, [
        {"type": "clSpring2D", "fields": {"dampFactor": 0.6, "springForce": 12, "nearRadius": 0.05}},
        {"type": "clMenuPositionComponent",
         "fields": {"isHidding": True, "showingPosition": [0, 0, 0], "hiddenPosition": hidden}},
    ], children)


def title_band(words, y=4.05):
    return [node("TitleBand", [0, y, 0.1], [sprite([6.6, 1.1], BAND, 11)]),
            text("Title", [0, y, 0], words, 60, GOLD)]


def page(name, cls, fields, children):
    return {"name": name, "layer": LAYER, "components": [{"type": cls, "fields": fields}], "children": children}


def options():
    ref = lambda n, c: {"node": n, "component": c}
    rows = [2.9, 1.98, 1.06, 0.14, -0.78, -1.7]
    wide = [5.0, 0.8]
    debug = [("LVL +1", "NTF_DBG_LVL_UP"), ("LVL -1", "NTF_DBG_LVL_DN"), ("LVL +5", "NTF_DBG_LVL_UP5"),
             ("LVL -5", "NTF_DBG_LVL_DN5"), ("CAM", "NTF_DBG_CAM"),
             ("+1000", "NTF_DBG_MONEY1000"), ("+1M", "NTF_DBG_MONEY10K"), ("RACE +1", "NTF_DBG_MAZE_UP"),
             ("RACE -1", "NTF_DBG_MAZE_DN"), ("CONSOLE", "NTF_DBG_CONSOLE")]
    dbg = []
    for i, (label, msg) in enumerate(debug):
        col, row = i % 5, i // 5
        dbg.append(button("Dbg%d" % i, [-2.56 + col * 1.28, -0.0 - row * 0.68, 0], [1.18, 0.56], msg, label,
                          font=20, color=SLATE))
    content = title_band(T["options"]) + [
        node("Panel", [0, -0.45, 0.2], [sprite([6.6, 9.1], PANEL, 10)]),
        button("BtnGameCenter", [2.45, 4.05, 0], [1.5, 0.6], "NTF_BTN_GAME_CENTER", T["leaderboard"], font=22),
        button("BtnSound", [0, rows[0], 0], wide, "NTF_BTN_SOUND", T["sound"], icon="Menus/Options/SoundOn",
               label_x=0.3),
        button("BtnHaptic", [0, rows[1], 0], wide, "NTF_BTN_HAPTIC", T["vibration"],
               icon="Menus/Options/HapticOn", label_x=0.3),
        button("BtnTutorial", [0, rows[2], 0], wide, "NTF_RESET_TUTORIAL_BTN", T["tutorial"]),
        button("BtnLanguage", [0, rows[3], 0], wide, "NTF_DBG_LANG", None, extra=[
            text("Caption", [0, 0.22, -0.05], T["language"], 20, [1, 0.9, 0.8, 1]),
            text("Text", [0, -0.11, -0.05], T["language_name"], 32, box=470),
        ]),
        button("BtnGhost", [0, rows[4], 0], wide, "NTF_BTN_GHOST", T["ghost"], font=30,
               icon="Menus/Options/GhostOn", label_x=0.3),
        button("BtnPrivacy", [0, rows[5], 0], wide, "NTF_BTN_PRIVACY", T["privacy"]),
        button("BtnBack", [0, -2.62, 0], [3.0, 0.8], "NTF_BACK_BTN_PRESSED", T["back"], font=40),
        node("DebugPanel", [0, -3.5, 0], None, dbg),
        text("Copyright", [0, -4.65, 0], "", 24, GREY, loc=False),
    ]
    fields = {
        "pMenuName": "Options",
        "pMainPivot": ref("Pivot", "clMenuPositionComponent"),
        "srSoundIcon": ref("Pivot/BtnSound/Icon", "SpriteRenderer"),
        "sprSoundOn": "Menus/Options/SoundOn",
        "sprSoundOff": "Menus/Options/SoundOff",
        "srHapticIcon": ref("Pivot/BtnHaptic/Icon", "SpriteRenderer"),
        "sprHapticOn": "Menus/Options/HapticOn",
        "sprHapticOff": "Menus/Options/HapticOff",
        "srGhostIcon": ref("Pivot/BtnGhost/Icon", "SpriteRenderer"),
        "sprGhostOn": "Menus/Options/GhostOn",
        "sprGhostOff": "Menus/Options/GhostOff",
        "txtCopyright": ref("Pivot/Copyright", "TextLabel"),
        "btnPrivacy": {"node": "Pivot/BtnPrivacy"},
        "btnGameCenter": {"node": "Pivot/BtnGameCenter"},
        "txtLocTitle": ref("Pivot/Title", "TextLabel"),
        "txtLocLanguageButton": ref("Pivot/BtnLanguage/Text", "TextLabel"),
        "pDebugPressCount": 7,
        "pCreditLine": "Velocrun - a portrait racer",
        "pDebugPanel": {"node": "Pivot/DebugPanel"},
        "pDebugConsolePrefab": {"template": "Menus/Options/DebugConsole"},
    }
    return page("Options", "clSubOptions", fields, [pivot(content, [0, -11, 0])])


def console():
    content = [
        # Over the options page's own debug buttons: a panel that hides them, and a button drawn
        # above it.
        node("Panel", [0, 0, 0.2], [sprite([4.4, 1.4], POPUP_PANEL, 40)]),
        text("Title", [0, 0.35, 0], "DEBUG CONSOLE", 30, GOLD, order=41, loc=False),
        button("BtnClose", [0, -0.25, 0], [2.6, 0.6], "NTF_BTN_BACK", "CLOSE CONSOLE", font=26, order=42),
    ]
    fields = {"pMenuName": "DebugConsole", "pMainPivot": {"node": "Pivot", "component": "clMenuPositionComponent"}}
    p = pivot(content, [0, -7, 0])
    p["components"][1]["fields"]["showingPosition"] = [0, -4.2, -1]
    p["components"][1]["fields"]["hiddenPosition"] = [0, -7, -1]
    p["position"] = [0, -7, -1]
    return page("DebugConsole", "clSubDebugConsole", fields, [p])


def small_page(name, cls, title, body, btn_message, btn_label):
    content = title_band(title, 2.2) + [
        node("Panel", [0, 0.15, 0.2], [sprite([6.6, 3.8], PANEL, 10)]),
    ]
    if body:
        content.append(text("Body", [0, 0.9, 0], body, 40, [0.92, 0.94, 1, 1], box=560))
    content.append(button("BtnMain", [0, -0.85, 0], [3.4, 0.9], btn_message, btn_label, font=42))
    fields = {"pMenuName": name, "pMainPivot": {"node": "Pivot", "component": "clMenuPositionComponent"}}
    return page(name, cls, fields, [pivot(content, [0, -11, 0])])


def write(path, data):
    out = json.dumps(data, ensure_ascii=False, indent=2)
    # Short lists of numbers or strings on one line, as the other templates write them.
    out = re.sub(r"\[\s*((?:-?[\d.]+|\"[^\"]*\")(?:,\s*(?:-?[\d.]+|\"[^\"]*\"))*)\s*\]",
                 lambda m: "[" + re.sub(r",\s+", ", ", m.group(1)) + "]", out)
    with open(path, "w", encoding="utf-8") as f:
        f.write(out + "\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    subs = os.path.join(here, "..", "SubMenus")
    write(os.path.join(subs, "Options.json"), options())
    write(os.path.join(here, "DebugConsole.json"), console())
    write(os.path.join(subs, "Pause.json"),
          small_page("Pause", "clSubPause", T["pause"], None, "NTF_BTN_RESUME", T["resume"]))


if __name__ == "__main__":
    main()
