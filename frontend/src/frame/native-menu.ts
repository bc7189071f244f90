// Reactions to the host's native menu. Items whose screens do not exist yet
// say so instead of doing nothing.
import { notify, openExternal } from '../core/desktop';
import { host } from '../core/host';
import { applyColourMode, type ColourMode, storeColourMode } from '../core/theme';

export interface MenuEventPayload {
  id: string;
}

export const DOCUMENTATION_URL = 'https://docs.tavlora.org/';

function setColourMode(mode: ColourMode): void {
  storeColourMode(mode);
  applyColourMode(mode);
}

const actions: Record<string, () => void> = {
  'view.reload': () => window.location.reload(),
  'view.theme_light': () => setColourMode('light'),
  'view.theme_dark': () => setColourMode('dark'),
  'view.theme_system': () => setColourMode('system'),
  'help.documentation': () => void openExternal(DOCUMENTATION_URL).catch(() => {}),
};

export function onMenuEvent(id: string): void {
  const action = actions[id];
  if (action) action();
  else void notify('Tavlora', 'This is not available yet.').catch(() => {});
}

export async function listenForMenuEvents(): Promise<void> {
  const bridge = host();
  if (!bridge) return;
  await bridge.event.listen<MenuEventPayload>('native-menu', (event) => {
    if (event.payload && typeof event.payload.id === 'string') onMenuEvent(event.payload.id);
  });
}
