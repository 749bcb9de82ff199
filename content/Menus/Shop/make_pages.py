#!/usr/bin/env python3
"""Writes content/Menus/SubMenus/Shop.json and Missions.json.

Both pages share the game-over page's look: a top bar with the title and the money, a main
panel that springs up from below, orange pills for buttons.
Run from anywhere: python3 content/Menus/Shop/make_pages.py
"""
import json
import os

LAYER = "MenuCamera"
GOLD = [1, 0.78, 0.2, 1]
WHITE = [1, 1, 1, 1]
SOFT = [0.72, 0.8, 1, 1]
ORANGE = [0.95, 0.35, 0.15, 1]
GREEN = [0.25, 0.72, 0.38, 1]
GREY = [0.38, 0.42, 0.52, 1]
PANEL = [0.1, 0.12, 0.21, 1]
MISSIONS = 5  # rows of the missions page: one per kind of goal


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


SLICES = {"Panel": {"sliceBorder": 46}, "Pill": {"sliceBorder": 20, "sliceSize": 99}}


def sprite(size, texture, order, color=None):
    fields = {"size": size, "sortingOrder": order}
    if texture:
        fields["texture"] = "Game/Interface/Sprites/" + texture
    if color is not None:
        fields["color"] = color
    fields.update(SLICES.get(texture, {}))
    return {"type": "SpriteRenderer", "fields": fields}


def label(name, position, size, color, order, align="Center", text="", box=None):
    fields = {"text": text, "fontSize": size, "color": color, "alignment": align, "sortingOrder": order}
    if box:
        fields["boxWidth"] = box
    return node(name, position, [{"type": "TextLabel", "fields": fields}], scale=[0.01, 0.01, 0.01])


def loc(name, position, size, color, order, texts, box=None):
    n = label(name, position, size, color, order, text=texts[0], box=box)
    n["components"].append({"type": "clLocLabel", "fields": {"texts": texts}})
    return n


def sliding(hidden, showing):
    return [
        {"type": "clSpring2D", "fields": {"dampFactor": 0.6, "springForce": 12, "nearRadius": 0.05}},
        {"type": "clMenuPositionComponent",
         "fields": {"isHidding": True, "showingPosition": showing, "hiddenPosition": hidden}},
    ]


def button(name, position, message, size, color, text_size=40, shaker=False, children=None):
    comps = [
        sprite(size, "Pill", 24, color),
        {"type": "BoxTouchArea", "fields": {"size": size}},
        {"type": "clMenuTouchComponent", "fields": {"touchEventsEnabled": True, "touchUpNotification": message}},
    ]
    if shaker:
        comps.append({"type": "clMenuShaker", "fields": {}})
    kids = [label("Text", [0, 0, -0.05], text_size, WHITE, 25, box=size[0] * 95)]
    return node(name, position, comps, kids + (children or []))


def arrow(name, position, message, flip):
    """A round button with a chevron of two bars."""
    s = -1 if flip else 1
    return node(name, position, [
        sprite([0.9, 0.9], "Disc", 24, ORANGE),
        {"type": "BoxTouchArea", "fields": {"size": [0.9, 0.9]}},
        {"type": "clMenuTouchComponent", "fields": {"touchEventsEnabled": True, "touchUpNotification": message}},
    ], [
        node("Upper", [s * 0.04, 0.1, -0.05], [sprite([0.36, 0.1], None, 25, WHITE)], rotation=[0, 0, -s * 45]),
        node("Lower", [s * 0.04, -0.1, -0.05], [sprite([0.36, 0.1], None, 25, WHITE)], rotation=[0, 0, s * 45]),
    ])


def back_button(y):
    b = button("BtnMain", [0, y, 0.2], "NTF_BACK_BTN_PRESSED", [3.0, 0.8], GREY, 36)
    b["children"][0]["components"][0]["fields"]["text"] = "BACK"
    b["components"][2]["fields"]["answersBack"] = True  # Escape and a pad's B press it
    b["children"][0]["components"].append({"type": "clLocLabel", "fields": {
        "texts": ["BACK", "VOLTAR", "VOLTAR", "VOLVER", "RETOUR", "返回"]}})
    return b


def top_bar(titles):
    title = label("Title", [-3.35, 0, 0], 48, GOLD, 21, "Left", titles[0])
    title["components"].append({"type": "clLocLabel", "fields": {"texts": titles}})
    return node("TopBar", [0, 6.2, 0], sliding([0, 6.2, 0], [0, 4.5, 0]), [
        node("Band", [0, 0, 0.1], [sprite([7.4, 1.0], "Panel", 20, PANEL)]),
        title,
        node("CoinIcon", [1.0, 0, 0], [sprite([0.62, 0.62], "Coin", 21)]),
        label("Money", [1.45, 0, 0], 44, WHITE, 21, "Left", "0"),
    ])


def ref(path, component=None):
    r = {"node": path}
    if component:
        r["component"] = component
    return r


def shop():
    carousel = node("Carousel", [0, 1.55, 0], [
        {"type": "BoxTouchArea", "fields": {"size": [7.4, 3.6]}},
        {"type": "clSwipeControl", "fields": {
            "blockSize": [3.0, 3.0], "blockSpacing": [0.4, 0], "overSwipeTolerance": 1.5,
            "screenToSwipeRatio": 0.012, "scaleDownDistance": 4, "scaleInvisibleDistance": 5.2,
            "poolActiveIndex": True, "showSceneViewGizmos": False}},
    ])
    main = node("Main", [0, -11, 0], sliding([0, -11, 0], [0, 0, 0]), [
        node("Backdrop", [0, 1.55, 0.5], [sprite([7.4, 3.7], "Panel", 19, [0.06, 0.08, 0.15, 1])]),
        node("Glow", [0, 1.2, 0.45], [sprite([5.5, 2.4], "Glow", 19, [0.45, 0.6, 1, 0.35])]),
        carousel,
        node("Info", [0, -1.35, 0.4], [sprite([7.0, 2.5], "Panel", 20, PANEL)]),
        label("Count", [3.2, -0.3, 0.2], 26, SOFT, 22, "Right"),
        label("Name", [0, -0.86, 0.2], 54, WHITE, 22, box=410),
        label("Kind", [0, -1.45, 0.2], 32, SOFT, 22, box=520),
        node("PriceCoin", [-0.95, -2.08, 0.2], [sprite([0.55, 0.55], "Coin", 22)]),
        label("Price", [-0.6, -2.08, 0.2], 44, GOLD, 22, "Left"),
        arrow("Prev", [-3.0, -1.0, 0.2], "NTF_SHOP_PREV", True),
        arrow("Next", [3.0, -1.0, 0.2], "NTF_SHOP_NEXT", False),
        label("Message", [0, -2.9, 0.2], 32, [1, 0.45, 0.4, 1], 22, box=700),
        button("Buy", [0, -3.6, 0.2], "NTF_SHOP_BUY", [3.8, 1.0], ORANGE, shaker=True),
        button("Select", [0, -3.6, 0.2], "NTF_SHOP_SELECT", [3.8, 1.0], GREEN),
        back_button(-4.6),
    ])
    page = node("Shop", components=[{"type": "clSubShop", "fields": {
        "pMenuName": "Shop",
        "standTilt": -24, "carScale": 0.8, "turnSpeed": 40, "standOffset": [0, -0.55, -2.5],
        "pMainPivot": ref("Main", "clMenuPositionComponent"),
        "pTopPivot": ref("TopBar", "clMenuPositionComponent"),
        "tcBtnBack": ref("Main/BtnMain", "clMenuTouchComponent"),
        "carousel": ref("Main/Carousel", "clSwipeControl"),
        "txtMoney": ref("TopBar/Money", "TextLabel"),
        "txtName": ref("Main/Name", "TextLabel"),
        "txtKind": ref("Main/Kind", "TextLabel"),
        "txtPrice": ref("Main/Price", "TextLabel"),
        "txtCount": ref("Main/Count", "TextLabel"),
        "txtMessage": ref("Main/Message", "TextLabel"),
        "txtBtnBuy": ref("Main/Buy/Text", "TextLabel"),
        "txtBtnSelect": ref("Main/Select/Text", "TextLabel"),
        "icoPrice": ref("Main/PriceCoin"),
        "tcBtnBuy": ref("Main/Buy", "clMenuTouchComponent"),
        "tcBtnSelect": ref("Main/Select", "clMenuTouchComponent"),
        "tcBtnPrev": ref("Main/Prev", "clMenuTouchComponent"),
        "tcBtnNext": ref("Main/Next", "clMenuTouchComponent"),
        "shBuyButton": ref("Main/Buy", "clMenuShaker"),
    }}], children=[top_bar(["SHOP", "LOJA", "LOJA", "TIENDA", "BOUTIQUE", "商店"]), main])
    return page


def missions():
    rows = []
    pitch = 1.42
    top = 3.0
    for i in range(MISSIONS):
        y = round(top - i * pitch, 3)
        rows.append(node("Row%d" % i, [0, y, 0.2], children=[
            node("Panel", [0, 0, 0.2], [sprite([7.2, 1.28], "Panel", 20, PANEL)]),
            label("Goal", [-3.35, 0.3, 0], 28, WHITE, 22, "Left", box=520),
            node("BarBack", [-1.85, -0.24, 0.1], [sprite([3.0, 0.28], "Pill", 21, [0.05, 0.06, 0.1, 1])]),
            node("BarFill", [-3.35, -0.24, 0.05], [sprite([3.0, 0.28], "Pill", 22, [0.3, 0.78, 0.4, 1])]),
            label("Progress", [-0.2, -0.24, 0], 24, SOFT, 22, "Left"),
            node("RewardCoin", [2.2, 0.3, 0], [sprite([0.4, 0.4], "Coin", 22)]),
            label("Reward", [2.45, 0.3, 0], 28, GOLD, 22, "Left"),
            button("Collect", [2.75, -0.24, -0.05], "NTF_MISSION_COLLECT", [1.4, 0.56], ORANGE, 24),
            label("Done", [2.75, -0.24, 0], 28, [0.45, 0.85, 0.5, 1], 22),
        ]))
    for r in rows:
        fill = r["children"][3]
        fill["components"][0]["fields"]["pivot"] = [0, 0.5]
    main = node("Main", [0, -11, 0], sliding([0, -11, 0], [0, 0, 0]), rows + [back_button(-4.45)])
    fields = {
        "pMenuName": "Missions",
        "pMainPivot": ref("Main", "clMenuPositionComponent"),
        "pTopPivot": ref("TopBar", "clMenuPositionComponent"),
        "tcBtnBack": ref("Main/BtnMain", "clMenuTouchComponent"),
        "txtMoney": ref("TopBar/Money", "TextLabel"),
        "rows": [{
            "root": ref("Main/Row%d" % i),
            "goal": ref("Main/Row%d/Goal" % i, "TextLabel"),
            "progress": ref("Main/Row%d/Progress" % i, "TextLabel"),
            "reward": ref("Main/Row%d/Reward" % i, "TextLabel"),
            "bar": ref("Main/Row%d/BarFill" % i, "SpriteRenderer"),
            "collect": ref("Main/Row%d/Collect" % i, "clMenuTouchComponent"),
            "collectText": ref("Main/Row%d/Collect/Text" % i, "TextLabel"),
            "done": ref("Main/Row%d/Done" % i, "TextLabel"),
        } for i in range(MISSIONS)],
    }
    return node("Missions", components=[{"type": "clSubMissions", "fields": fields}], children=[top_bar(["MISSIONS", "MISSÕES", "MISSÕES", "MISIONES", "MISSIONS", "任务"]), main])


def write(name, page):
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "SubMenus", name)
    with open(out, "w", encoding="utf-8") as f:
        json.dump(page, f, indent=2, ensure_ascii=False)
        f.write("\n")


write("Shop.json", shop())
write("Missions.json", missions())
