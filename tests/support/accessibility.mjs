// What a page in headless Chromium exposes to assistive technology: axe-core's
// verdict (the rules of WCAG 2.0 and 2.1, levels A and AA, and axe's best
// practices) and the browser's own accessibility tree.
import { createRequire } from 'node:module';

const AXE_SCRIPT = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice'];

/**
 * Runs axe on the page as it stands; resolves to its violations, each as
 * { rule, impact, nodes: [{ target, summary }] } (an empty list when none).
 */
export async function axeViolations(page) {
  await page.addScriptTag({ path: AXE_SCRIPT });
  return page.evaluate(async (tags) => {
    const result = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return result.violations.map((v) => ({
      rule: v.id,
      impact: v.impact,
      nodes: v.nodes.map((n) => ({ target: n.target.join(' '), summary: n.failureSummary })),
    }));
  }, TAGS);
}

/**
 * Chromium's own accessibility tree of the page (what a screen reader gets),
 * as a list in no particular order: { role, name, description, level,
 * pressed, expanded, focused, url } for each node that is not ignored.
 */
export async function accessibilityTree(page) {
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send('Accessibility.enable');
    const { nodes } = await cdp.send('Accessibility.getFullAXTree');
    const property = (node, name) => node.properties?.find((p) => p.name === name)?.value.value;
    return nodes.filter((node) => !node.ignored).map((node) => ({
      role: node.role?.value,
      name: node.name?.value ?? '',
      description: node.description?.value ?? '',
      level: property(node, 'level'),
      pressed: property(node, 'pressed'),
      expanded: property(node, 'expanded'),
      focused: property(node, 'focused') ?? false,
      url: property(node, 'url'),
    }));
  } finally {
    await cdp.detach();
  }
}
