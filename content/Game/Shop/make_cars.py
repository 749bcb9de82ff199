#!/usr/bin/env python3
"""Writes the shop's car bodies (Car00.json ... Car24.json) and the catalogue (Catalogue.json).

Every body is built from boxes, cylinders and spheres on the same footprint as the first car
(about 1.7 wide and 3.9 long, wheels at x +-0.8 and z +-1.25, the front towards +z), so each
one fits the car's contact volume. Every body has a "BrakeLights" node (shown while the car
eases off) and "Wheels" with four wheel nodes that the car spins.
Run from anywhere: python3 content/Game/Shop/make_cars.py
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

BLACK = [0.1, 0.1, 0.12]
GLASS = [0.12, 0.16, 0.24]
CHROME = [0.85, 0.85, 0.88]
WHITE = [0.95, 0.95, 0.95]
TAIL = [0.35, 0.04, 0.04]
BRAKE = [1, 0.12, 0.1]
LAMP = [1, 0.96, 0.8]


def part(name, pos, scale, color, mesh="Box", lit=True, rot=None):
    n = {"name": name, "position": [round(v, 4) for v in pos], "scale": [round(v, 4) for v in scale],
         "components": [{"type": "MeshRenderer", "fields": {
             "mesh": mesh, "material": {"shader": "Lit" if lit else "Unlit", "color": color}}}]}
    if rot:
        n["rotation"] = rot
    return n


def wheels(rim, radius=0.34, width=0.13, front_z=1.25, rear_z=-1.25, x=0.8):
    out = []
    for name, wx, wz in (("WheelFrontLeft", -x, front_z), ("WheelFrontRight", x, front_z),
                         ("WheelRearLeft", -x, rear_z), ("WheelRearRight", x, rear_z)):
        side = -1 if wx < 0 else 1
        d = radius * 2
        out.append({"name": name, "position": [wx, radius, wz], "children": [
            part("Tyre", [0, 0, 0], [d, width, d], BLACK, "Cylinder", rot=[0, 0, 90]),
            part("Spoke", [side * (width + 0.005), 0, 0], [0.02, d * 0.82, 0.12], rim),
            part("SpokeCross", [side * (width + 0.005), 0, 0], [0.02, 0.12, d * 0.82], rim),
        ]})
    return {"name": "Wheels", "children": out}


def rear_lights(z, y, x=0.62, top=None):
    """Tail lamps, and the brake lamps just behind them (shown while easing off)."""
    tail = [part("TailLeft", [-x, y, z], [0.36, 0.12, 0.03], TAIL, lit=False),
            part("TailRight", [x, y, z], [0.36, 0.12, 0.03], TAIL, lit=False)]
    brake = [part("BrakeLeft", [-x, y, z - 0.02], [0.38, 0.14, 0.03], BRAKE, lit=False),
             part("BrakeRight", [x, y, z - 0.02], [0.38, 0.14, 0.03], BRAKE, lit=False)]
    if top:
        brake.append(part("BrakeTop", top, [0.5, 0.04, 0.03], BRAKE, lit=False))
    return tail + [{"name": "BrakeLights", "children": brake}]


def head_lights(z, y, x=0.58):
    return [part("LampLeft", [-x, y, z], [0.32, 0.12, 0.03], LAMP, lit=False),
            part("LampRight", [x, y, z], [0.32, 0.12, 0.03], LAMP, lit=False)]


def plate(z, y):
    return part("Plate", [0, y, z], [0.42, 0.12, 0.02], [0.95, 0.95, 0.9], lit=False)


# ---- bodies ----

def coupe(paint, trim, stripe=None, rim=CHROME):
    p = [
        part("Skirt", [0, 0.3, 0], [1.72, 0.22, 3.86], trim),
        part("Chassis", [0, 0.56, 0], [1.7, 0.42, 3.8], paint),
        part("Hood", [0, 0.79, 1.05], [1.6, 0.06, 1.5], paint, rot=[-4, 0, 0]),
        part("Cabin", [0, 0.98, -0.25], [1.42, 0.42, 1.75], GLASS),
        part("Roof", [0, 1.2, -0.3], [1.36, 0.06, 1.45], paint),
        part("SpoilerLeftPost", [-0.55, 0.88, -1.72], [0.06, 0.2, 0.1], trim),
        part("SpoilerRightPost", [0.55, 0.88, -1.72], [0.06, 0.2, 0.1], trim),
        part("Spoiler", [0, 0.99, -1.76], [1.62, 0.05, 0.32], paint),
        part("RearPanel", [0, 0.52, -1.905], [1.5, 0.26, 0.02], trim),
        plate(-1.915, 0.4),
    ]
    if stripe:
        p += [part("Stripe", [0, 1.235, -0.3], [0.34, 0.02, 1.46], stripe),
              part("BootStripe", [0, 0.775, -1.4], [0.34, 0.02, 0.95], stripe),
              part("HoodStripe", [0, 0.83, 1.05], [0.34, 0.02, 1.45], stripe, rot=[-4, 0, 0])]
    p += head_lights(1.905, 0.62) + rear_lights(-1.91, 0.64, top=[0, 1.16, -1.13])
    return p + [wheels(rim)]


def sedan(paint, trim, rim=CHROME, doors=None):
    """Three boxes: bonnet, a tall glass house, a boot. The base of the taxi and the patrol car."""
    p = [
        part("Skirt", [0, 0.3, 0], [1.72, 0.22, 3.9], trim),
        part("Chassis", [0, 0.58, 0], [1.7, 0.46, 3.86], paint),
        part("Cabin", [0, 1.06, -0.15], [1.5, 0.5, 1.95], GLASS),
        part("Roof", [0, 1.33, -0.15], [1.46, 0.06, 1.7], paint),
        part("Pillar", [0, 1.06, -0.15], [1.52, 0.46, 0.12], paint),
        part("Bumper", [0, 0.38, 1.95], [1.74, 0.16, 0.1], trim),
        part("RearBumper", [0, 0.38, -1.95], [1.74, 0.16, 0.1], trim),
        plate(-1.94, 0.5),
    ]
    if doors:
        p += [part("DoorLeft", [-0.856, 0.6, -0.1], [0.02, 0.36, 1.7], doors),
              part("DoorRight", [0.856, 0.6, -0.1], [0.02, 0.36, 1.7], doors)]
    p += head_lights(1.935, 0.66) + rear_lights(-1.935, 0.7, top=[0, 1.3, -1.13])
    return p, wheels(rim)


def taxi(paint, trim, sign, checker):
    p, w = sedan(paint, trim)
    p += [part("Sign", [0, 1.47, -0.1], [0.7, 0.22, 0.3], sign, lit=False),
          part("SignBase", [0, 1.37, -0.1], [0.78, 0.04, 0.36], trim)]
    for i in range(8):
        c = checker if i % 2 == 0 else trim
        p.append(part("CheckLeft%d" % i, [-0.858, 0.74, -0.9 + i * 0.24], [0.02, 0.12, 0.24], c))
        p.append(part("CheckRight%d" % i, [0.858, 0.74, -0.9 + i * 0.24], [0.02, 0.12, 0.24], c))
    return p + [w]


def police(paint, doors, trim, left=(1, 0.1, 0.1), right=(0.15, 0.35, 1)):
    p, w = sedan(paint, trim, doors=doors)
    p += [part("BarBase", [0, 1.39, -0.1], [1.2, 0.06, 0.3], trim),
          part("BarLeft", [-0.32, 1.47, -0.1], [0.54, 0.12, 0.26], list(left), lit=False),
          part("BarRight", [0.32, 1.47, -0.1], [0.54, 0.12, 0.26], list(right), lit=False),
          part("Guard", [0, 0.5, 2.02], [1.3, 0.34, 0.06], trim),
          part("Badge", [-0.86, 0.68, 0.2], [0.03, 0.22, 0.22], [1, 0.8, 0.2], "Sphere")]
    return p + [w]


def hatch(paint, trim, roof=None, rim=CHROME):
    """Short and tall, the glass running to a steep tail."""
    roof = roof or paint
    p = [
        part("Skirt", [0, 0.3, -0.05], [1.66, 0.22, 3.5], trim),
        part("Chassis", [0, 0.6, -0.05], [1.64, 0.5, 3.44], paint),
        part("Hood", [0, 0.86, 1.15], [1.54, 0.05, 1.0], paint, rot=[-7, 0, 0]),
        part("Cabin", [0, 1.12, -0.5], [1.48, 0.56, 2.1], GLASS),
        part("Roof", [0, 1.42, -0.55], [1.44, 0.06, 1.9], roof),
        part("Hatch", [0, 0.98, -1.6], [1.48, 0.3, 0.24], paint),
        part("Bumper", [0, 0.38, 1.72], [1.68, 0.16, 0.1], trim),
        plate(-1.78, 0.5),
    ]
    p += head_lights(1.72, 0.7, 0.55) + rear_lights(-1.775, 0.76, 0.6, top=[0, 1.38, -1.56])
    return p + [wheels(rim, front_z=1.15, rear_z=-1.15)]


def pickup(paint, trim, rim=CHROME, bed=BLACK):
    p = [
        part("Skirt", [0, 0.36, 0], [1.74, 0.24, 3.96], trim),
        part("Chassis", [0, 0.66, 0], [1.72, 0.44, 3.92], paint),
        part("Nose", [0, 0.96, 1.35], [1.7, 0.2, 1.2], paint),
        part("Cab", [0, 1.22, 0.28], [1.62, 0.7, 1.0], paint),
        part("Windscreen", [0, 1.32, 0.79], [1.46, 0.44, 0.02], GLASS),
        part("SideWindowLeft", [-0.815, 1.32, 0.3], [0.02, 0.4, 0.8], GLASS),
        part("SideWindowRight", [0.815, 1.32, 0.3], [0.02, 0.4, 0.8], GLASS),
        part("BackWindow", [0, 1.36, -0.225], [1.3, 0.3, 0.02], GLASS),
        part("BedFloor", [0, 0.9, -1.1], [1.5, 0.04, 1.6], bed),
        part("BedLeft", [-0.82, 1.04, -1.1], [0.08, 0.3, 1.7], paint),
        part("BedRight", [0.82, 1.04, -1.1], [0.08, 0.3, 1.7], paint),
        part("Tailgate", [0, 1.04, -1.93], [1.72, 0.3, 0.08], paint),
        part("Grille", [0, 0.78, 1.965], [1.2, 0.3, 0.03], trim),
        part("Bumper", [0, 0.45, 2.0], [1.8, 0.18, 0.12], CHROME),
        part("Roll", [0, 1.5, -0.34], [1.5, 0.08, 0.08], trim),
        plate(-1.975, 0.6),
    ]
    p += head_lights(1.97, 0.96, 0.64) + rear_lights(-1.975, 0.9, 0.7)
    return p + [wheels(rim, radius=0.4, width=0.15)]


def van(paint, band, trim, rim=CHROME):
    p = [
        part("Skirt", [0, 0.34, 0], [1.74, 0.24, 3.96], trim),
        part("Box", [0, 1.2, -0.2], [1.72, 1.5, 3.5], paint),
        part("Nose", [0, 0.72, 1.7], [1.72, 0.62, 0.6], paint),
        part("Windscreen", [0, 1.3, 1.45], [1.56, 0.6, 0.02], GLASS, rot=[-20, 0, 0]),
        part("WindowLeft", [-0.865, 1.45, 0.9], [0.02, 0.45, 0.9], GLASS),
        part("WindowRight", [0.865, 1.45, 0.9], [0.02, 0.45, 0.9], GLASS),
        part("BandLeft", [-0.866, 0.95, -0.5], [0.02, 0.26, 2.7], band),
        part("BandRight", [0.866, 0.95, -0.5], [0.02, 0.26, 2.7], band),
        part("BandBack", [0, 0.95, -1.955], [1.6, 0.26, 0.02], band),
        part("RearDoorLine", [0, 1.2, -1.958], [0.03, 1.3, 0.02], trim),
        part("RoofRack", [0, 1.98, -0.3], [1.4, 0.06, 2.6], trim),
        part("Bumper", [0, 0.42, 2.02], [1.76, 0.18, 0.1], trim),
        plate(-1.965, 0.55),
    ]
    p += head_lights(2.005, 0.82, 0.6) + rear_lights(-1.96, 0.7, 0.72, top=[0, 1.9, -1.96])
    return p + [wheels(rim)]


def suv(paint, trim, rim=CHROME, rack=True):
    p = [
        part("Skirt", [0, 0.42, 0], [1.78, 0.28, 3.9], trim),
        part("Chassis", [0, 0.78, 0], [1.74, 0.56, 3.86], paint),
        part("Cabin", [0, 1.34, -0.3], [1.62, 0.6, 2.7], GLASS),
        part("Roof", [0, 1.67, -0.3], [1.6, 0.07, 2.56], paint),
        part("PillarA", [0, 1.34, 0.9], [1.64, 0.56, 0.1], paint),
        part("PillarC", [0, 1.34, -1.55], [1.64, 0.56, 0.2], paint),
        part("Guard", [0, 0.62, 2.0], [1.5, 0.5, 0.08], trim),
        part("SpareWheel", [0, 1.0, -2.02], [0.62, 0.1, 0.62], BLACK, "Cylinder", rot=[90, 0, 0]),
        part("Flare", [0, 0.62, 0], [1.84, 0.14, 3.3], trim),
        plate(-1.94, 0.62),
    ]
    if rack:
        p += [part("RackLeft", [-0.6, 1.76, -0.3], [0.05, 0.08, 2.3], CHROME),
              part("RackRight", [0.6, 1.76, -0.3], [0.05, 0.08, 2.3], CHROME)]
    p += head_lights(1.935, 0.92, 0.6) + rear_lights(-1.935, 0.92, 0.66)
    return p + [wheels(rim, radius=0.42, width=0.16)]


def buggy(paint, cage, seat, rim=CHROME):
    """An open tub with a roll cage of tubes, fat tyres and an engine in the back."""
    p = [
        part("Tub", [0, 0.6, 0.05], [1.3, 0.34, 3.0], paint),
        part("NoseCone", [0, 0.62, 1.62], [1.1, 0.26, 0.5], paint, rot=[-12, 0, 0]),
        part("SeatLeft", [-0.3, 0.9, -0.25], [0.42, 0.36, 0.5], seat),
        part("SeatRight", [0.3, 0.9, -0.25], [0.42, 0.36, 0.5], seat),
        part("Wheel", [-0.3, 1.1, 0.35], [0.3, 0.02, 0.3], BLACK, "Cylinder", rot=[60, 0, 0]),
        part("Engine", [0, 0.92, -1.2], [0.8, 0.42, 0.6], [0.35, 0.35, 0.38]),
        part("ExhaustLeft", [-0.28, 1.1, -1.55], [0.1, 0.25, 0.1], CHROME, "Cylinder", rot=[70, 0, 0]),
        part("ExhaustRight", [0.28, 1.1, -1.55], [0.1, 0.25, 0.1], CHROME, "Cylinder", rot=[70, 0, 0]),
        part("HoopFrontLeft", [-0.6, 1.25, 0.3], [0.07, 0.4, 0.07], cage, "Cylinder", rot=[-15, 0, 0]),
        part("HoopFrontRight", [0.6, 1.25, 0.3], [0.07, 0.4, 0.07], cage, "Cylinder", rot=[-15, 0, 0]),
        part("HoopBackLeft", [-0.6, 1.25, -0.7], [0.07, 0.4, 0.07], cage, "Cylinder"),
        part("HoopBackRight", [0.6, 1.25, -0.7], [0.07, 0.4, 0.07], cage, "Cylinder"),
        part("BarTopFront", [0, 1.64, 0.2], [0.07, 0.6, 0.07], cage, "Cylinder", rot=[0, 0, 90]),
        part("BarTopBack", [0, 1.64, -0.7], [0.07, 0.6, 0.07], cage, "Cylinder", rot=[0, 0, 90]),
        part("BarTopLeft", [-0.6, 1.64, -0.25], [0.07, 0.45, 0.07], cage, "Cylinder", rot=[90, 0, 0]),
        part("BarTopRight", [0.6, 1.64, -0.25], [0.07, 0.45, 0.07], cage, "Cylinder", rot=[90, 0, 0]),
        part("LampBar", [0, 1.7, 0.2], [0.9, 0.08, 0.08], BLACK),
        part("RoofLampLeft", [-0.25, 1.78, 0.22], [0.16, 0.16, 0.08], LAMP, "Sphere", lit=False),
        part("RoofLampRight", [0.25, 1.78, 0.22], [0.16, 0.16, 0.08], LAMP, "Sphere", lit=False),
        part("Bumper", [0, 0.45, 1.9], [1.2, 0.08, 0.08], cage),
        plate(-1.56, 0.62),
    ]
    p += head_lights(1.86, 0.62, 0.35) + rear_lights(-1.5, 0.7, 0.45)
    return p + [wheels(rim, radius=0.45, width=0.2, x=0.88)]


def sports(paint, trim, stripe=None, rim=CHROME, wing=True):
    """Low and wide: a long bonnet, a small cockpit set back, side intakes, a big wing."""
    p = [
        part("Skirt", [0, 0.24, 0], [1.8, 0.14, 3.96], trim),
        part("Chassis", [0, 0.46, 0], [1.78, 0.32, 3.9], paint),
        part("Hood", [0, 0.64, 0.95], [1.66, 0.05, 1.9], paint, rot=[-5, 0, 0]),
        part("Cockpit", [0, 0.8, -0.45], [1.3, 0.34, 1.4], GLASS, rot=[-3, 0, 0]),
        part("Roof", [0, 0.98, -0.5], [1.2, 0.05, 1.0], paint),
        part("IntakeLeft", [-0.895, 0.5, -0.5], [0.02, 0.16, 0.7], BLACK),
        part("IntakeRight", [0.895, 0.5, -0.5], [0.02, 0.16, 0.7], BLACK),
        part("Splitter", [0, 0.2, 2.0], [1.8, 0.04, 0.16], trim),
        part("Diffuser", [0, 0.28, -1.97], [1.5, 0.12, 0.06], BLACK),
        plate(-1.96, 0.45),
    ]
    if wing:
        p += [part("WingLeftPost", [-0.6, 0.78, -1.7], [0.05, 0.3, 0.1], trim),
              part("WingRightPost", [0.6, 0.78, -1.7], [0.05, 0.3, 0.1], trim),
              part("Wing", [0, 0.94, -1.76], [1.8, 0.05, 0.38], stripe or paint),
              part("WingEndLeft", [-0.9, 0.94, -1.76], [0.03, 0.16, 0.42], trim),
              part("WingEndRight", [0.9, 0.94, -1.76], [0.03, 0.16, 0.42], trim)]
    if stripe:
        p += [part("StripeLeft", [-0.24, 0.68, 0.95], [0.16, 0.02, 1.9], stripe, rot=[-5, 0, 0]),
              part("StripeRight", [0.24, 0.68, 0.95], [0.16, 0.02, 1.9], stripe, rot=[-5, 0, 0]),
              part("RoofStripeLeft", [-0.24, 1.01, -0.5], [0.16, 0.02, 1.0], stripe),
              part("RoofStripeRight", [0.24, 1.01, -0.5], [0.16, 0.02, 1.0], stripe)]
    p += head_lights(1.955, 0.5, 0.62) + rear_lights(-1.955, 0.52, 0.64)
    return p + [wheels(rim, radius=0.32, width=0.16, x=0.82)]


def racer(paint, trim, number=WHITE, rim=CHROME):
    """Open wheels: a slim nose, a cockpit with a halo, side pods, wings at both ends."""
    p = [
        part("Nose", [0, 0.42, 1.0], [0.5, 0.26, 2.0], paint, rot=[-3, 0, 0]),
        part("Tub", [0, 0.5, -0.5], [0.8, 0.4, 1.6], paint),
        part("PodLeft", [-0.55, 0.42, -0.55], [0.4, 0.3, 1.3], paint),
        part("PodRight", [0.55, 0.42, -0.55], [0.4, 0.3, 1.3], paint),
        part("Cockpit", [0, 0.74, -0.25], [0.5, 0.12, 0.7], BLACK),
        part("Helmet", [0, 0.86, -0.3], [0.3, 0.3, 0.32], [0.95, 0.85, 0.1], "Sphere"),
        part("Halo", [0, 0.98, -0.05], [0.06, 0.3, 0.06], trim, "Cylinder", rot=[0, 0, 90]),
        part("Airbox", [0, 0.92, -0.75], [0.3, 0.3, 0.5], paint),
        part("Engine", [0, 0.62, -1.35], [0.7, 0.34, 0.6], trim),
        part("FrontWing", [0, 0.2, 1.95], [1.7, 0.04, 0.36], trim),
        part("FrontFlapLeft", [-0.8, 0.28, 1.95], [0.04, 0.16, 0.4], paint),
        part("FrontFlapRight", [0.8, 0.28, 1.95], [0.04, 0.16, 0.4], paint),
        part("RearWing", [0, 1.05, -1.78], [1.3, 0.06, 0.32], paint),
        part("RearWingLow", [0, 0.82, -1.78], [1.3, 0.04, 0.2], trim),
        part("RearPlateLeft", [-0.66, 0.9, -1.78], [0.04, 0.4, 0.4], trim),
        part("RearPlateRight", [0.66, 0.9, -1.78], [0.04, 0.4, 0.4], trim),
        part("NumberDisc", [0, 0.56, 1.2], [0.36, 0.02, 0.36], number, "Cylinder", rot=[-3, 0, 0]),
    ]
    p += rear_lights(-1.67, 0.6, 0.2)
    return p + [wheels(rim, radius=0.36, width=0.2, front_z=1.3, rear_z=-1.3, x=0.86)]


def body(parts):
    return {"name": "Body", "children": parts}


# ---- the catalogue, cheapest first ----
# kind: the body's sort, a column of the shop page's kind names (0 coupe, 1 hatchback, 2 taxi,
# 3 pickup, 4 van, 5 patrol car, 6 buggy, 7 off-roader, 8 sports car, 9 racer).

RED = [0.92, 0.16, 0.1]
CARS = [
    ("Little Red", 0, 0, coupe(RED, BLACK, stripe=[0.85, 0.85, 0.88])),
    ("Pea Pod", 1, 1200, hatch([0.55, 0.82, 0.2], BLACK, roof=WHITE)),
    ("Sunny Cab", 2, 1500, taxi([0.98, 0.78, 0.1], BLACK, [1, 1, 0.85], WHITE)),
    ("Blue Streak", 0, 1800, coupe([0.12, 0.38, 0.9], [0.15, 0.15, 0.2], stripe=WHITE)),
    ("Mud Hopper", 3, 2200, pickup([0.2, 0.42, 0.25], BLACK)),
    ("Parcel Box", 4, 2600, van(WHITE, [0.98, 0.5, 0.1], [0.3, 0.3, 0.32])),
    ("Sand Flea", 6, 3200, buggy([0.98, 0.5, 0.08], BLACK, [0.2, 0.2, 0.22])),
    ("Candy Drop", 1, 3800, hatch([0.95, 0.45, 0.7], WHITE, roof=[0.98, 0.9, 0.95])),
    ("Night Watch", 5, 4600, police([0.1, 0.1, 0.12], WHITE, BLACK)),
    ("Silver Peak", 7, 5500, suv([0.7, 0.72, 0.76], [0.2, 0.2, 0.22])),
    ("Brick Hauler", 3, 6600, pickup([0.7, 0.12, 0.1], [0.18, 0.18, 0.2], bed=[0.3, 0.22, 0.15])),
    ("Wasp GT", 8, 8000, sports([0.98, 0.82, 0.08], BLACK, stripe=BLACK, rim=BLACK)),
    ("Mint Float", 4, 9500, van([0.6, 0.92, 0.8], [0.95, 0.45, 0.6], WHITE)),
    ("Green Cab", 2, 11500, taxi([0.1, 0.55, 0.35], WHITE, [1, 0.95, 0.4], [0.98, 0.82, 0.1])),
    ("Dune Hopper", 6, 14000, buggy([0.78, 0.66, 0.42], [0.3, 0.28, 0.2], [0.4, 0.3, 0.2], rim=BLACK)),
    ("Deep Sea", 7, 17000, suv([0.08, 0.18, 0.42], [0.12, 0.12, 0.14], rack=False)),
    ("Blue Siren", 5, 20000, police(WHITE, [0.1, 0.25, 0.7], [0.12, 0.14, 0.3], left=(0.15, 0.35, 1))),
    ("Royal Plum", 0, 24000, coupe([0.45, 0.12, 0.55], BLACK, stripe=[0.95, 0.75, 0.2], rim=[0.95, 0.75, 0.2])),
    ("Ember GT", 8, 29000, sports([1, 0.42, 0.05], BLACK)),
    ("Red Comet", 9, 35000, racer([0.85, 0.08, 0.08], WHITE)),
    ("Coal Burner", 3, 42000, pickup([0.08, 0.08, 0.09], [1, 0.45, 0.05], rim=[1, 0.45, 0.05], bed=[0.5, 0.5, 0.52])),
    ("Ice Runner", 8, 50000, sports(WHITE, [0.12, 0.3, 0.75], stripe=[0.12, 0.3, 0.75])),
    ("Blue Arrow", 9, 60000, racer([0.1, 0.3, 0.85], [0.95, 0.95, 0.95], number=[0.98, 0.82, 0.1])),
    ("Black Pearl", 8, 72000, sports([0.06, 0.06, 0.07], [0.95, 0.75, 0.2], stripe=[0.95, 0.75, 0.2],
                                     rim=[0.95, 0.75, 0.2])),
    ("Golden Legend", 9, 90000, racer([0.95, 0.75, 0.2], BLACK, number=BLACK, rim=BLACK)),
]


def write(name, data):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    assert len(CARS) == 25
    records = []
    for i, (name, kind, price, parts) in enumerate(CARS):
        path = "Car%02d" % i
        write(path + ".json", body(parts))
        records.append({"name": name, "kind": kind, "price": price, "body": {"template": "Game/Shop/" + path}})
    write("Catalogue.json", {"name": "Catalogue", "components": [
        {"type": "clShopCatalogue", "fields": {"cars": records}}]})


main()
