// Times afterwriting's own parse + pagination (its Fountain parser and its liner, which breaks the
// lines into pages) in-process, warmed up, as the yardstick for tolvex-bench's parse-whole + paginate.
// AW_DIR names the folder afterwriting was installed into (npm install afterwriting@1.17.3).
// Usage: AW_DIR=folder node aw_time.js [--runs N] FILE...
'use strict';
const fs = require('fs');
const path = require('path');
const root = path.join(process.env.AW_DIR || __dirname, 'node_modules', 'afterwriting');
global.window = undefined;
const awrequire = require(path.join(root, 'js/client/awrequire.js'));
awrequire.config({ map: { modernizr: {} },
                   use_node_require: ['jquery', 'fs', 'd3', 'pdfkit', 'aw-parser', 'protoplast', 'lodash'] });
const fparser = awrequire('aw-parser');
const Liner = awrequire('utils/liner');
const profiles = awrequire('utils/print-profiles');

const args = process.argv.slice(2);
let runs = 51;
const files = [];
for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--runs') runs = parseInt(args[++i], 10);
    else files.push(args[i]);
}
const profile = process.env.AW_PROFILE || 'usletter';
const parseOptions = { print_headers: true, print_actions: true, print_dialogues: true, print_notes: false,
                       print_sections: false, print_synopsis: false, each_scene_on_new_page: false,
                       double_space_between_scenes: false, use_dual_dialogue: true,
                       merge_multiple_empty_lines: true };
const lineOptions = { print: profiles[profile], text_more: '(MORE)', text_contd: "(CONT'D)", split_dialogue: true };

function once(script) {
    if (global.gc)
        global.gc();   // the garbage of the run before is not this run's cost
    const liner = new Liner(fparser.helpers);
    const t0 = process.hrtime.bigint();
    const parsed = fparser.parser.parse(script, parseOptions);
    const t1 = process.hrtime.bigint();
    const lines = liner.line(parsed.tokens, lineOptions);
    const t2 = process.hrtime.bigint();
    const pages = lines.filter(l => l.type === 'page_break').length + 1;
    return { parse: Number(t1 - t0) / 1e6, paginate: Number(t2 - t1) / 1e6, pages };
}
const median = xs => { const s = xs.slice().sort((a, b) => a - b); return s[s.length >> 1]; };

for (const file of files) {
    const script = fs.readFileSync(file, 'utf8');
    for (let i = 0; i < 30; ++i) once(script);            // lets the JIT settle
    const parse = [], paginate = [], total = [];
    let pages = 0;
    for (let i = 0; i < runs; ++i) {
        const r = once(script);
        parse.push(r.parse); paginate.push(r.paginate); total.push(r.parse + r.paginate); pages = r.pages;
    }
    console.log(`${path.basename(file)}: afterwriting ${profile} parse ${median(parse).toFixed(2)} ms, ` +
                `paginate ${median(paginate).toFixed(2)} ms, parse+paginate ${median(total).toFixed(2)} ms ` +
                `(median of ${runs}), ${pages} pages`);
}
