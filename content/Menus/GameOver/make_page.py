#!/usr/bin/env python3
"""Writes content/Menus/SubMenus/GameOver.json, the page shown after every race.

The three buttons share one look (the popups' orange pill with white text), made here once.
Run from anywhere: python3 content/Menus/GameOver/make_page.py
"""
import json
import os

LAYER = "MenuCamera"
GOLD = [1, 0.78, 0.2, 1]
WHITE = [1, 1, 1, 1]


def node(name, position=None, components=None, children=None, **extra):
    n = {"name": name, "layer": LAYER}
    n.update(extra)
    if position is not None:
        n["position"] = position
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


# Rounded shapes keep their corners at any size: panels their 46 px radius, pills round ends.
SLICES = {"Panel": {"sliceBorder": 46}, "Pill": {"sliceBorder": 20, "sliceSize": 99}}


def sprite(size, texture, order, color=None):
    fields = {"size": size, "sortingOrder": order, "texture": "Game/Interface/Sprites/" + texture}
    if color is not None:
        fields["color"] = color
    fields.update(SLICES.get(texture, {}))
    return {"type": "SpriteRenderer", "fields": fields}


def label(name, position, size, color, order, align="Center", text=""):
    return node(name, position, [{"type": "TextLabel", "fields": {
        "text": text, "fontSize": size, "color": color, "alignment": align, "sortingOrder": order}}],
        scale=[0.01, 0.01, 0.01])


def sliding(hidden, showing):
    return [
        {"type": "clSpring2D", "fields": {"dampFactor": 0.6, "springForce": 12, "nearRadius": 0.05}},
        {"type": "clMenuPositionComponent",
         "fields": {"isHidding": True, "showingPosition": showing, "hiddenPosition": hidden}},
    ]


def button(name, position, message, size=(3.8, 1.0), text_size=40):
    size = list(size)
    return node(name, position, [
        sprite(size, "Pill", 24, [0.95, 0.35, 0.15, 1]),
        {"type": "BoxTouchArea", "fields": {"size": size}},
        {"type": "clMenuTouchComponent", "fields": {"touchEventsEnabled": True, "touchUpNotification": message}},
    ], [label("Text", [0, 0, -0.05], text_size, WHITE, 25)])


def ref(path, component=None):
    r = {"node": path}
    if component:
        r["component"] = component
    return r


coin_burst = {"type": "ParticleSystem", "fields": {
    "looping": False, "emissionRate": 0, "simulationSpace": "Local", "duration": 1.2,
    "shape": "Sphere", "shapeRadius": 0.2, "startSpeed": 2.5, "startSpeedMax": 5,
    "startLifetime": 0.5, "startLifetimeMax": 0.9, "startSize": 0.35, "endSize": 0.05,
    "startColor": [1, 0.9, 0.4, 1], "endColor": [1, 0.95, 0.6, 0], "gravityModifier": 0.4,
    "bursts": [{"time": 0, "count": 24}], "maxParticles": 24,
    "texture": "Game/Interface/Sprites/Coin", "sortingOrder": 27}}

top_bar = node("TopBar", [0, 6.2, 0], sliding([0, 6.2, 0], [0, 4.5, 0]), [
    node("Band", [0, 0, 0.1], [sprite([7.4, 1.0], "Panel", 20, [0.07, 0.09, 0.16, 0.92])]),
    label("Title", [-3.35, 0, 0], 48, GOLD, 21, "Left"),
    node("CoinIcon", [1.0, 0, 0], [sprite([0.62, 0.62], "Coin", 21)]),
    label("Money", [1.45, 0, 0], 44, WHITE, 21, "Left", "0"),
])

medal = node("Medal", [0, 1.15, 0.2], children=[
    node("Glow", [0, 0, 0.1], [sprite([3.6, 3.6], "Glow", 21, [1, 0.8, 0.3, 0.45])]),
    node("Disc", [0, 0, 0.05], [sprite([2.5, 2.5], "Disc", 22, [0.2, 0.24, 0.4, 1])]),
    node("Ring", [0, 0, 0.02], [sprite([2.6, 2.6], "Ring", 23, GOLD)]),
    label("Place", [0, 0, 0], 64, WHITE, 24),
    node("Perfect", [1.75, 1.05, -0.05], [sprite([2.5, 0.72], "Pill", 25, [0.25, 0.78, 0.4, 1])],
         [label("Text", [0, 0, -0.05], 32, WHITE, 26)], rotation=[0, 0, -14]),
])

reward = node("Reward", [0, -0.75, 0.2], children=[
    node("Coin", [-0.95, 0, 0], [sprite([0.8, 0.8], "Coin", 22)]),
    label("Amount", [-0.4, 0, 0], 64, [1, 0.84, 0.3, 1], 22, "Left"),
    node("Burst", [-0.95, 0, -0.1], [coin_burst], active=False),
])

main = node("Main", [0, -11, 0], sliding([0, -11, 0], [0, -0.3, 0]), [
    node("Panel", [0, 0, 0.4], [sprite([6.6, 8.0], "Panel", 20, [0.1, 0.12, 0.21, 0.97])]),
    label("Verdict", [0, 3.1, 0.2], 68, GOLD, 22),
    medal,
    reward,
    button("Collect", [0, -2.05, 0.2], "NTF_COLLECT"),
    node("Continue", [0, -2.05, 0.2], children=[
        button("TryAgain", [0, 0, 0], "NTF_TRY_AGAIN_BTN"),
        button("Menu", [-0.98, -1.15, 0], "NTF_GO_MENU_BTN", (1.84, 1.0), 30),
        button("Shop", [0.98, -1.15, 0], "NTF_GO_SHOP_BTN", (1.84, 1.0), 30),
    ]),
])

page = node("GameOver", components=[{"type": "clSubGameOver", "fields": {
    "pMenuName": "GameOver",
    "pMainPivot": ref("Main", "clMenuPositionComponent"),
    "pTopPivot": ref("TopBar", "clMenuPositionComponent"),
    "buttonsToActivateArray": [
        ref("Main/Collect", "clMenuTouchComponent"),
        ref("Main/Continue/TryAgain", "clMenuTouchComponent"),
        ref("Main/Continue/Menu", "clMenuTouchComponent"),
        ref("Main/Continue/Shop", "clMenuTouchComponent"),
    ],
    "txtScore": ref("TopBar/Money", "TextLabel"),
    "txtTitle": ref("TopBar/Title", "TextLabel"),
    "txtRaceID": ref("Main/Verdict", "TextLabel"),
    "txtPos": ref("Main/Medal/Place", "TextLabel"),
    "txtPerfect": ref("Main/Medal/Perfect/Text", "TextLabel"),
    "perfectBadge": ref("Main/Medal/Perfect"),
    "txtReward": ref("Main/Reward/Amount", "TextLabel"),
    "collectButton": ref("Main/Collect"),
    "continueButton": ref("Main/Continue"),
    "parCollect": ref("Main/Reward/Burst"),
    "txtBtnCollect": ref("Main/Collect/Text", "TextLabel"),
    "txtBtnTryAgain": ref("Main/Continue/TryAgain/Text", "TextLabel"),
    "txtBtnMenu": ref("Main/Continue/Menu/Text", "TextLabel"),
    "txtBtnShop": ref("Main/Continue/Shop/Text", "TextLabel"),
}}], children=[top_bar, main])

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "SubMenus", "GameOver.json")
with open(out, "w", encoding="utf-8") as f:
    json.dump(page, f, indent=2, ensure_ascii=False)
    f.write("\n")
