"""scripts/fly-plots.py on small made-up flights: how it tells the live weather's areas from the
Weather Search lookups, the steps and the summary it writes."""

import json
import pathlib
import runpy
import sys
import types
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "fly-plots.py"
# The script's functions, loaded without running its main part.
fly_plots = types.SimpleNamespace(**runpy.run_path(str(SCRIPT), run_name="fly_plots"))

METAR = fly_plots.METAR_PATH
FORECAST = fly_plots.FORECAST_PATH
ELEVATION = fly_plots.ELEVATION_PATH


def request(time, path, query="", status=200, size=100):
    return {"frame": int(time * 30), "time": time, "path": path, "query": query,
            "status": status, "bytes": size, "duration_ms": 1.0, "behaviour": "normal"}


def metar(time, station):
    return request(time, METAR, f"dataSource=metars&stationString={station}")


def forecast(time, lat, lon):
    return request(time, FORECAST, f"latitude={lat}&longitude={lon}&hourly=temperature_2m")


def elevation(time, lat, lon):
    return request(time, ELEVATION, f"latitude={lat}&longitude={lon}")


def typed(at, station):
    """A Weather Search lookup as the scenario makes it: the station typed, then Get clicked."""
    return [{"at": at, "key": {"text": station}},
            {"at": at + 1, "mouse": {"click": [266, 180], "window": "C I R E L U   M O"}}]


class WeatherSearchLookups(unittest.TestCase):
    def test_each_typed_station_is_asked_for_by_the_click_after_it(self):
        events = [{"at": 20, "menu": ["Plugins", "Cirelumo", "Settings"]},
                  {"at": 100, "mouse": {"click": [461, 69]}},
                  {"at": 101, "mouse": {"click": [130, 180]}},
                  {"at": 102, "key": {"text": "lszh"}},
                  {"at": 102.5, "mouse": {"move": [1, 1]}},
                  {"at": 103, "mouse": {"click": [266, 180]}},
                  {"at": 105, "key": {"text": "LSGG"}}]
        self.assertEqual(fly_plots.weather_search_lookups({"events": events}),
                         [{"time": 103, "station": "LSZH"}, {"time": 105, "station": "LSGG"}])


class AreasFromRequests(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a triple is one area with its station",
             [metar(24, "LSZH"), forecast(24.1, "47.1", "8.1"), elevation(24.2, "47.1", "8.1")],
             [], [(24, "LSZH", ("47.1", "8.1"))], []),
            ("a forecast without a METAR is an area without a station",
             [forecast(30, "46.5", "6.5"), elevation(30.2, "46.5", "6.5")],
             [], [(30, "", ("46.5", "6.5"))], []),
            ("the typed stations are lookups, also between a live METAR and its forecast",
             [metar(24, "LSZH"), forecast(24.1, "1", "2"), elevation(24.2, "1", "2"),
              metar(103, "LSZH"), metar(106, "LSGG"), metar(150, "LSZB"), metar(151, "LSZB"),
              forecast(170, "3", "4"), elevation(170.1, "3", "4")],
             typed(102, "lszh") + typed(105, "LSGG") + typed(148, "LSZB"),
             [(24, "LSZH", ("1", "2")), (151, "LSZB", ("3", "4"))],
             [(103, "LSZH"), (106, "LSGG"), (150, "LSZB")]),
            # On a loaded machine the simulated seconds run on while the METAR's reply is on its
            # way: the forecast may come long after, and the METAR is still the area's.
            ("a forecast that comes late",
             [metar(932.8, "LSMP"), forecast(951.3, "46.8", "6.9"),
              elevation(951.5, "46.8", "6.9")],
             typed(102, "LSZH"), [(932.8, "LSMP", ("46.8", "6.9"))], []),
            ("a station's METAR before it was typed is the live area's",
             [metar(24, "LSZB"), forecast(40, "5", "6"), metar(110, "LSZB")],
             typed(108, "LSZB"), [(24, "LSZB", ("5", "6"))], [(110, "LSZB")]),
            ("a failed METAR still starts its area",
             [request(50, METAR, "stationString=LSMP", status=503), forecast(50.5, "5", "6")],
             [], [(50, "LSMP", ("5", "6"))], []),
            ("an area whose forecast has not come yet",
             [metar(10, "KJFK")], [], [(10, "KJFK", None)], []),
            ("no requests", [], [], [], []),
        ]
        for name, requests, events, want_areas, want_lookups in cases:
            with self.subTest(name):
                asked = fly_plots.weather_search_lookups({"events": events})
                areas, lookups = fly_plots.areas_from_requests(requests, asked)
                self.assertEqual([(a["time"], a["station"], a["point"]) for a in areas],
                                 want_areas)
                self.assertEqual([(x["time"], x["station"]) for x in lookups], want_lookups)


class WindowSpans(unittest.TestCase):
    def test_cases(self):
        settings = {"menu": ["Plugins", "Cirelumo", "Settings"]}
        cases = [
            ("opened and left open", [dict(at=20, **settings)], [(20, 100)]),
            ("opened, closed, opened by command",
             [dict(at=20, **settings), {"at": 50, "command": "Cirelumo/close_interface"},
              {"at": 60, "command": "Cirelumo/open_interface"}], [(20, 50), (60, 100)]),
            ("a second open while shown keeps the first time",
             [dict(at=20, **settings), {"at": 30, "command": "Cirelumo/open_interface"},
              {"at": 40, "command": "Cirelumo/close_interface"}], [(20, 40)]),
            ("a close while hidden is no span",
             [{"at": 5, "command": "Cirelumo/close_interface"}], []),
        ]
        for name, events, want in cases:
            with self.subTest(name):
                self.assertEqual(fly_plots.window_spans({"events": events}, 100), want)


class WholeRun(unittest.TestCase):
    """A four-frame flight: the largest step of each quantity in the plotted unit, the requests
    counted and the plots written."""

    def test_summary_and_plots(self):
        with tempfile.TemporaryDirectory() as folder:
            out = pathlib.Path(folder)
            region = fly_plots.REGION
            columns = ["frame", "time", "frame_time_us", "sim/flightmodel/position/latitude",
                       "sim/flightmodel/position/longitude"]
            columns += [region + column for _, column, _, _ in fly_plots.PLOTTED]
            values = {name: [0.0, 0.0, 0.0, 0.0] for name in columns}
            values["frame"] = [0, 1, 2, 3]
            values["time"] = [0.0, 1 / 30, 2 / 30, 3 / 30]
            values["frame_time_us"] = [10.0, 20.0, 400.0, 30.0]
            values[region + "qnh_pas"] = [101325.0, 101325.0, 101300.0, 101310.0]  # 0.25 hPa
            values[region + "wind_speed_msc[4]"] = [0.0, 0.514444, 0.514444, 0.0]  # 1 kt
            with open(out / "trace.csv", "w") as f:
                f.write(",".join(columns) + "\n")
                for i in range(4):
                    f.write(",".join(str(values[name][i]) for name in columns) + "\n")
            report = {"frames": 4, "errors": [],
                      "frame_time_us": {"frames": 4, "median": 20.0, "p99": 400.0, "max": 400.0,
                                        "max_frame": 2},
                      "weather_requests": [metar(0.03, "LSZH"), forecast(0.04, "1", "2"),
                                           elevation(0.05, "1", "2"), metar(0.07, "LSGG")]}
            (out / "report.json").write_text(json.dumps(report))
            (out / "scenario.json").write_text(json.dumps(
                {"events": [{"at": 0.06, "key": {"text": "LSGG"}}]}))
            sys.argv = ["fly-plots.py", str(out)]
            fly_plots.main()

            summary = (out / "summary.txt").read_text()
            steps = {line.split()[0]: (float(line.split()[1]), line.split()[2])
                     for line in summary.splitlines() if "s  (value" in line}
            self.assertEqual(len(steps), len(fly_plots.PLOTTED))
            self.assertAlmostEqual(steps["qnh_pas"][0], 0.25, places=4)
            self.assertEqual(steps["qnh_pas"][1], "hPa")
            self.assertAlmostEqual(steps["wind_speed_msc[4]"][0], 1.0, places=4)
            self.assertEqual(steps["wind_speed_msc[4]"][1], "kt")
            self.assertEqual(steps["visibility_reported_sm"][0], 0.0)
            self.assertIn("Stations used by live weather: LSZH\n", summary)
            self.assertIn("Weather Search lookups: LSGG at 0.1 s\n", summary)
            self.assertIn("Requests made: 4\n", summary)
            self.assertIn("2 x /api/data/dataserver -> 200", summary)
            self.assertIn("median 20.0 us", summary)
            self.assertIn("max 400.0 us (frame 2)", summary)
            for plot in ("weather.png", "frame-time.png"):
                self.assertGreater((out / "plots" / plot).stat().st_size, 1000, plot)

    def test_a_trace_without_the_region_columns_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            out = pathlib.Path(folder)
            (out / "trace.csv").write_text("frame,time,frame_time_us\n0,0,1\n")
            (out / "report.json").write_text(json.dumps({"frames": 1}))
            (out / "scenario.json").write_text("{}")
            sys.argv = ["fly-plots.py", str(out)]
            with self.assertRaises(SystemExit) as stop:
                fly_plots.main()
            self.assertIn("the trace lacks", str(stop.exception.code))
            self.assertFalse((out / "summary.txt").exists())


if __name__ == "__main__":
    unittest.main()
