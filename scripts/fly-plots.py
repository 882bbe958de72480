#!/usr/bin/env python3
"""Plots and summarises a flight of scripts/fly from the files it left in its output folder.

Reads trace.csv (one row per frame: the region weather the plug-in wrote, the aircraft's position,
the frame time), report.json (the weather requests, the frame time summary) and scenario.json (the
events), and writes plots/weather.png, plots/frame-time.png and summary.txt there.

Usage: fly-plots.py OUT_DIR"""

import csv
import json
import math
import pathlib
import statistics
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

REGION = "sim/weather/region/"
MS_TO_KT = 1.0 / 0.514444

# The plotted datarefs: (panel, trace column, label, scale to the plotted unit).
PLOTTED = [
    ("QNH (hPa)", "qnh_pas", "QNH", 0.01),
    ("temperature (°C)", "temperatures_aloft_deg_c[0]", "temperature, lowest level", 1.0),
    ("temperature (°C)", "dewpoint_deg_c[0]", "dew point, lowest level", 1.0),
    ("wind speed (kt)", "wind_speed_msc[0]", "level 0", MS_TO_KT),
    ("wind speed (kt)", "wind_speed_msc[4]", "level 4", MS_TO_KT),
    ("wind speed (kt)", "wind_speed_msc[8]", "level 8", MS_TO_KT),
    ("wind direction (°)", "wind_direction_degt[0]", "level 0", 1.0),
    ("wind direction (°)", "wind_direction_degt[4]", "level 4", 1.0),
    ("wind direction (°)", "wind_direction_degt[8]", "level 8", 1.0),
    ("cloud base (m MSL)", "cloud_base_msl_m[0]", "layer 0", 1.0),
    ("cloud base (m MSL)", "cloud_base_msl_m[1]", "layer 1", 1.0),
    ("cloud base (m MSL)", "cloud_base_msl_m[2]", "layer 2", 1.0),
    ("cloud coverage (0 to 1)", "cloud_coverage_percent[0]", "layer 0", 1.0),
    ("cloud coverage (0 to 1)", "cloud_coverage_percent[1]", "layer 1", 1.0),
    ("cloud coverage (0 to 1)", "cloud_coverage_percent[2]", "layer 2", 1.0),
    ("visibility (SM)", "visibility_reported_sm", "visibility", 1.0),
]

METAR_PATH = "/api/data/dataserver"
FORECAST_PATH = "/v1/forecast"
ELEVATION_PATH = "/v1/elevation"


def read_trace(path, wanted):
    """The trace's time, frame time and wanted columns, as lists of floats."""
    with open(path, newline="") as f:
        reader = csv.reader(f)
        header = next(reader)
        index = {name: i for i, name in enumerate(header)}
        missing = [name for name in wanted if name not in index]
        if missing:
            sys.exit(f"fly-plots: the trace lacks {', '.join(missing)}")
        columns = {name: [] for name in wanted}
        for row in reader:
            for name in wanted:
                columns[name].append(float(row[index[name]]))
    return columns


def query_value(query, key):
    for part in query.split("&"):
        name, _, value = part.partition("=")
        if name == key:
            return value
    return ""


def weather_search_lookups(scenario):
    """The Weather Search lookups the scenario makes: each station typed into an ICAO field (the
    plug-in upper-cases it), asked for by the click that follows the typing (the Get button).
    The time is that click's, or the typing's when no click follows."""
    events = scenario.get("events", [])
    lookups = []
    for i, event in enumerate(events):
        text = event.get("key", {}).get("text")
        if text is None:
            continue
        click = next((e for e in events[i + 1:] if "click" in e.get("mouse", {})), event)
        lookups.append({"time": click["at"], "station": text.strip().upper()})
    return lookups


def areas_from_requests(requests, asked=()):
    """The live weather's areas and the Weather Search lookups among the requests. asked: the
    lookups the scenario makes (weather_search_lookups); each is the first METAR request of its
    station from its time on. Every other METAR request is a live download's, which asks for the
    METAR (when there is a station and the METAR source is on), then the forecast and the
    elevation of the point ahead: the area begins with that METAR, and the next forecast request,
    however late it comes, gives it its point."""
    pending = sorted(asked, key=lambda lookup: lookup["time"])
    areas, lookups = [], []
    for r in requests:
        if r["path"] == METAR_PATH:
            station = query_value(r["query"], "stationString")
            lookup = next((x for x in pending
                           if x["station"] == station and x["time"] <= r["time"] + 1e-6),
                          None)
            if lookup is not None:
                pending.remove(lookup)
                lookups.append({"time": r["time"], "station": station, "bytes": r["bytes"]})
            else:
                areas.append({"time": r["time"], "station": station, "point": None})
        elif r["path"] == FORECAST_PATH:
            point = (query_value(r["query"], "latitude"), query_value(r["query"], "longitude"))
            if not areas or areas[-1]["point"] is not None:
                areas.append({"time": r["time"], "station": ""})
            areas[-1]["point"] = point
    return areas, lookups


def mark_requests_and_areas(ax, requests, areas, label_areas):
    for r in requests:
        ax.axvline(r["time"], ymin=0.0, ymax=0.04, color="0.35", linewidth=0.8)
    for area in areas:
        ax.axvline(area["time"], color="tab:red", linestyle="--", linewidth=0.8, alpha=0.7)
        if label_areas:
            ax.annotate(area["station"] or "no station", (area["time"], 1.0),
                        xycoords=("data", "axes fraction"), xytext=(2, 2),
                        textcoords="offset points", fontsize=7, color="tab:red", rotation=45)


def unit_of(panel):
    return panel[panel.index("(") + 1:panel.rindex(")")]


def largest_steps(time, columns):
    steps = []
    for panel, column, _, scale in PLOTTED:
        values = columns[REGION + column]
        best, at = 0.0, 0
        for i in range(1, len(values)):
            step = abs(values[i] - values[i - 1])
            if step > best:
                best, at = step, i
        steps.append((column, unit_of(panel), best * scale, time[at] if at else 0.0,
                      values[at] * scale))
    return steps


def plot_weather(out, time, columns, requests, areas):
    panels = list(dict.fromkeys(panel for panel, _, _, _ in PLOTTED))
    fig, axes = plt.subplots(len(panels), 1, figsize=(12, 2.0 * len(panels)), sharex=True)
    for ax, panel in zip(axes, panels):
        for name, column, label, scale in PLOTTED:
            if name == panel:
                ax.plot(time, [v * scale for v in columns[REGION + column]], label=label,
                        linewidth=1.2)
        ax.set_ylabel(panel, fontsize=8)
        ax.tick_params(labelsize=8)
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=7, loc="upper left", ncol=3)
        mark_requests_and_areas(ax, requests, areas, ax is axes[0])
    axes[-1].set_xlabel("simulated time (s); red dashes: a new area (its station), "
                        "grey ticks: requests")
    fig.suptitle("Region weather written by Cirelumo, Zurich to Geneva", y=0.995)
    fig.tight_layout()
    fig.savefig(out / "plots" / "weather.png", dpi=90)
    plt.close(fig)


def window_spans(scenario, end):
    """The stretches the settings window was shown, from the scenario's events."""
    spans, opened = [], None
    for event in scenario.get("events", []):
        if event.get("menu", [])[-1:] == ["Settings"] or event.get(
                "command") == "Cirelumo/open_interface":
            opened = event["at"] if opened is None else opened
        elif event.get("command") == "Cirelumo/close_interface" and opened is not None:
            spans.append((opened, event["at"]))
            opened = None
    if opened is not None:
        spans.append((opened, end))
    return spans


def plot_frame_time(out, time, frame_us, requests, areas, spans, summary):
    fig, ax = plt.subplots(figsize=(12, 4.5))
    ax.plot(time, frame_us, linewidth=0, marker=".", markersize=1.5, color="tab:blue",
            label="each frame")
    for start, end in spans:
        ax.axvspan(start, end, color="tab:green", alpha=0.08)
    ax.axhline(summary["median"], color="tab:orange", linewidth=1,
               label=f"median {summary['median']:.0f} µs")
    ax.axhline(summary["p99"], color="tab:purple", linewidth=1,
               label=f"99th percentile {summary['p99']:.0f} µs")
    ax.set_yscale("log")
    ax.set_ylabel("time in the plug-in's callbacks (µs)")
    ax.set_xlabel("simulated time (s); green: settings window shown; red dashes: a new area; "
                  "grey ticks: requests")
    ax.grid(True, alpha=0.3, which="both")
    mark_requests_and_areas(ax, requests, areas, True)
    ax.legend(fontsize=8, loc="upper right")
    ax.set_title(f"Frame time, max {summary['max'] / 1000:.1f} ms at frame {summary['max_frame']}",
                 fontsize=10, pad=18)
    fig.tight_layout()
    fig.savefig(out / "plots" / "frame-time.png", dpi=90)
    plt.close(fig)


def write_summary(out, report, time, columns, requests, areas, lookups, steps):
    lines = []
    lat = columns["sim/flightmodel/position/latitude"]
    lon = columns["sim/flightmodel/position/longitude"]
    lines.append(f"Flight: {report['frames']} frames, {time[-1]:.0f} simulated s, from "
                 f"{lat[0]:.3f},{lon[0]:.3f} to {lat[-1]:.3f},{lon[-1]:.3f}")
    lines.append("")
    lines.append("Live weather areas (time the download began, station, forecast point):")
    for area in areas:
        # A download abandoned with its area, or cut by the flight's end, asks for no forecast.
        point = ",".join(area["point"]) if area["point"] else "(no forecast)"
        lines.append(f"  {area['time']:8.1f} s  {area['station'] or '(no station)':6s}  {point}")
    stations = list(dict.fromkeys(a["station"] for a in areas if a["station"]))
    lines.append(f"Stations used by live weather: {', '.join(stations) or 'none'}")
    lines.append("Weather Search lookups: " + (", ".join(
        f"{x['station']} at {x['time']:.1f} s" for x in lookups) or "none"))
    lines.append("")
    counts = {}
    for r in requests:
        key = (r["path"], r["status"])
        counts[key] = counts.get(key, 0) + 1
    lines.append(f"Requests made: {len(requests)}")
    for (path, status), count in sorted(counts.items()):
        lines.append(f"  {count:4d} x {path} -> {status}")
    lines.append("")
    lines.append("Largest step in one frame (in the plotted unit; when; the value after it):")
    for column, unit, step, at, value in steps:
        lines.append(f"  {column:30s} {step:10.4f} {unit:9s} at {at:8.2f} s  (value {value:.4f})")
    lines.append("")
    ft = report["frame_time_us"]
    lines.append(f"Frame time in the plug-in's callbacks: median {ft['median']:.1f} us, "
                 f"99th percentile {ft['p99']:.1f} us, max {ft['max']:.1f} us "
                 f"(frame {ft['max_frame']})")
    lines.append(f"Errors reported by the host: {len(report.get('errors', []))}")
    (out / "summary.txt").write_text("\n".join(lines) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: fly-plots.py OUT_DIR")
    out = pathlib.Path(sys.argv[1])
    report = json.loads((out / "report.json").read_text())
    scenario = json.loads((out / "scenario.json").read_text())
    wanted = ["time", "frame_time_us", "sim/flightmodel/position/latitude",
              "sim/flightmodel/position/longitude"] + [REGION + c for _, c, _, _ in PLOTTED]
    columns = read_trace(out / "trace.csv", wanted)
    time = columns["time"]
    if not time:
        sys.exit("fly-plots: the trace has no frames")
    requests = report.get("weather_requests", [])
    areas, lookups = areas_from_requests(requests, weather_search_lookups(scenario))
    (out / "plots").mkdir(exist_ok=True)
    plot_weather(out, time, columns, requests, areas)
    plot_frame_time(out, time, columns["frame_time_us"], requests, areas,
                    window_spans(scenario, time[-1]), report["frame_time_us"])
    write_summary(out, report, time, columns, requests, areas, lookups,
                  largest_steps(time, columns))


if __name__ == "__main__":
    main()
