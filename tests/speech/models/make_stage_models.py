#!/usr/bin/env python3
"""Writes tiny ONNX stage models of the speech chain for the tests: each stage with the inputs
and outputs the synthesis run feeds and reads, small enough to run in milliseconds, deterministic,
and with outputs that follow their inputs, so a wrong wiring shows in the audio.

    make_stage_models.py <output folder>

duration     kokoro_duration_t128.onnx: every token lasts 2 + id mod 3 frames (int64 "pred_dur");
             "d" and "t_en" carry id / 100 over their feature rows.
pitch        kokoro_f0ntrain_t120/t280.onnx: F0 = 120 + 10 × mean(en) Hz, two values per frame.
decoder pre  kokoro_decoder_pre_3s/7s.onnx: x_pre = [mean(asr); f0 at every other value / 100].
generator    kokoro_decoder_har_post_3s/7s.onnx: each decoder frame becomes 600 samples of a
             400 Hz tone whose level is that frame's x_pre; "har" is declared with a dynamic
             length, as exported graphs often are.
"""
import math
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 13
IR_VERSION = 8
TOKENS = 128
SAMPLES_PER_FRAME = 600
BUCKETS = {3: 120, 7: 280}   # seconds -> duration frames


def const(name, array):
    return helper.make_node("Constant", [], [name], value=numpy_helper.from_array(np.asarray(array), name + "_v"))


def save(graph, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)], producer_name="tolvex-tests")
    model.ir_version = IR_VERSION
    onnx.checker.check_model(model)
    onnx.save(model, path)


def duration_model(path):
    nodes = [
        const("three", np.array(3, dtype=np.int64)),
        const("two", np.array(2, dtype=np.int64)),
        helper.make_node("Mod", ["input_ids", "three"], ["rest"]),
        helper.make_node("Add", ["rest", "two"], ["frames"]),
        helper.make_node("Mul", ["frames", "attention_mask"], ["pred_dur"]),
        helper.make_node("Cast", ["input_ids"], ["ids_f"], to=TensorProto.FLOAT),
        const("hundred", np.array(100, dtype=np.float32)),
        helper.make_node("Div", ["ids_f", "hundred"], ["level"]),
        const("axis2", np.array([2], dtype=np.int64)),
        helper.make_node("Unsqueeze", ["level", "axis2"], ["level_col"]),
        const("d_shape", np.array([1, TOKENS, 640], dtype=np.int64)),
        helper.make_node("Expand", ["level_col", "d_shape"], ["d"]),
        const("axis1", np.array([1], dtype=np.int64)),
        helper.make_node("Unsqueeze", ["level", "axis1"], ["level_row"]),
        const("t_shape", np.array([1, 512, TOKENS], dtype=np.int64)),
        helper.make_node("Expand", ["level_row", "t_shape"], ["t_en"]),
    ]
    graph = helper.make_graph(
        nodes, "duration",
        [helper.make_tensor_value_info("input_ids", TensorProto.INT64, [1, TOKENS]),
         helper.make_tensor_value_info("attention_mask", TensorProto.INT64, [1, TOKENS]),
         helper.make_tensor_value_info("ref_s", TensorProto.FLOAT, [1, 256]),
         helper.make_tensor_value_info("speed", TensorProto.FLOAT, [1])],
        [helper.make_tensor_value_info("pred_dur", TensorProto.INT64, [1, TOKENS]),
         helper.make_tensor_value_info("d", TensorProto.FLOAT, [1, TOKENS, 640]),
         helper.make_tensor_value_info("t_en", TensorProto.FLOAT, [1, 512, TOKENS])])
    save(graph, path)


def f0ntrain_model(path, frames):
    nodes = [
        helper.make_node("ReduceMean", ["en"], ["level"], axes=[1], keepdims=1),   # [1, 1, F]
        const("ten", np.array(10, dtype=np.float32)),
        const("base", np.array(120, dtype=np.float32)),
        helper.make_node("Mul", ["level", "ten"], ["raised"]),
        helper.make_node("Add", ["raised", "base"], ["pitch"]),
        const("axis3", np.array([3], dtype=np.int64)),
        helper.make_node("Unsqueeze", ["pitch", "axis3"], ["pitch4"]),            # [1, 1, F, 1]
        helper.make_node("Unsqueeze", ["level", "axis3"], ["level4"]),
        const("pairs", np.array([1, 1, frames, 2], dtype=np.int64)),
        helper.make_node("Expand", ["pitch4", "pairs"], ["pitch_pairs"]),
        helper.make_node("Expand", ["level4", "pairs"], ["level_pairs"]),
        const("flat", np.array([1, 2 * frames], dtype=np.int64)),
        helper.make_node("Reshape", ["pitch_pairs", "flat"], ["F0_pred"]),
        helper.make_node("Reshape", ["level_pairs", "flat"], ["N_pred"]),
    ]
    graph = helper.make_graph(
        nodes, "f0ntrain",
        [helper.make_tensor_value_info("en", TensorProto.FLOAT, [1, 640, frames]),
         helper.make_tensor_value_info("s", TensorProto.FLOAT, [1, 128])],
        [helper.make_tensor_value_info("F0_pred", TensorProto.FLOAT, [1, 2 * frames]),
         helper.make_tensor_value_info("N_pred", TensorProto.FLOAT, [1, 2 * frames])])
    save(graph, path)


def decoder_pre_model(path, seconds):
    full = seconds * 80
    frames = (full - 1) // 2 + 1
    nodes = [
        helper.make_node("ReduceMean", ["asr"], ["level"], axes=[1], keepdims=1),   # [1, 1, D]
        const("start", np.array([0], dtype=np.int64)),
        const("end", np.array([full], dtype=np.int64)),
        const("axis", np.array([2], dtype=np.int64)),
        const("step", np.array([2], dtype=np.int64)),
        helper.make_node("Slice", ["f0", "start", "end", "axis", "step"], ["pitch"]),
        const("hundred", np.array(100, dtype=np.float32)),
        helper.make_node("Div", ["pitch", "hundred"], ["pitch_level"]),
        helper.make_node("Concat", ["level", "pitch_level"], ["x_pre"], axis=1),
    ]
    graph = helper.make_graph(
        nodes, "decoder_pre",
        [helper.make_tensor_value_info("asr", TensorProto.FLOAT, [1, 512, frames]),
         helper.make_tensor_value_info("f0", TensorProto.FLOAT, [1, 1, full]),
         helper.make_tensor_value_info("n_input", TensorProto.FLOAT, [1, 1, full]),
         helper.make_tensor_value_info("ref_s", TensorProto.FLOAT, [1, 256])],
        [helper.make_tensor_value_info("x_pre", TensorProto.FLOAT, [1, 2, frames])])
    save(graph, path)


def generator_model(path, seconds):
    frames = (seconds * 80 - 1) // 2 + 1
    tone = np.array([[[math.sin(2 * math.pi * 400 * k / 24000) for k in range(SAMPLES_PER_FRAME)]]],
                    dtype=np.float32)   # [1, 1, 600]
    nodes = [
        const("start", np.array([0], dtype=np.int64)),
        const("one", np.array([1], dtype=np.int64)),
        helper.make_node("Slice", ["x_pre", "start", "one", "one"], ["level"]),   # [1, 1, D]
        const("axis3", np.array([3], dtype=np.int64)),
        helper.make_node("Unsqueeze", ["level", "axis3"], ["level4"]),             # [1, 1, D, 1]
        const("tone", tone.reshape(1, 1, 1, SAMPLES_PER_FRAME)),
        helper.make_node("Mul", ["level4", "tone"], ["frames"]),                   # [1, 1, D, 600]
        const("flat", np.array([1, frames * SAMPLES_PER_FRAME], dtype=np.int64)),
        helper.make_node("Reshape", ["frames", "flat"], ["waveform"]),
    ]
    graph = helper.make_graph(
        nodes, "generator",
        [helper.make_tensor_value_info("x_pre", TensorProto.FLOAT, [1, 2, frames]),
         helper.make_tensor_value_info("ref_s", TensorProto.FLOAT, [1, 256]),
         helper.make_tensor_value_info("har", TensorProto.FLOAT, [1, 22, "har_frames"])],
        [helper.make_tensor_value_info("waveform", TensorProto.FLOAT, [1, frames * SAMPLES_PER_FRAME])])
    save(graph, path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_stage_models.py <output folder>")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    duration_model(os.path.join(out, "kokoro_duration_t128.onnx"))
    for seconds, frames in BUCKETS.items():
        f0ntrain_model(os.path.join(out, "kokoro_f0ntrain_t%d.onnx" % frames), frames)
        decoder_pre_model(os.path.join(out, "kokoro_decoder_pre_%ds.onnx" % seconds), seconds)
        generator_model(os.path.join(out, "kokoro_decoder_har_post_%ds.onnx" % seconds), seconds)


if __name__ == "__main__":
    main()
