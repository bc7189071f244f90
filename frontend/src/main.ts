// Start-up of the page inside the desktop host.
import './style.css';
import { blockBrowserKeys } from './core/blocked-keys';
import { host, invoke } from './core/host';
import { applyColourMode } from './core/theme';
import { listenForMenuEvents } from './frame/native-menu';
import { LOGO_URL, renderStartScreen } from './frame/start-screen';

// The server the host talks to until the user's settings say otherwise; set
// by the build (TAVLORA_DEFAULT_API_BASE_URL).
const API_BASE_URL: string =
  import.meta.env.VITE_TAVLORA_API_BASE_URL || 'http://127.0.0.1:8000/api/v1/';

async function showWindow(): Promise<void> {
  const icon = new Uint8Array(await (await fetch(LOGO_URL)).arrayBuffer());
  await invoke('plugin:window|set_icon', { label: 'main', value: Array.from(icon) }).catch(() => {});
  await invoke('plugin:window|show', { label: 'main' });
}

function start(): void {
  document.title = 'Tavlora';
  applyColourMode();
  if (host()) {
    invoke('set_api_base_url', { baseUrl: API_BASE_URL }).catch((error) =>
      console.error('set_api_base_url failed:', error),
    );
  }
  blockBrowserKeys();

  const root = document.getElementById('app');
  if (root) renderStartScreen(root);

  if (host()) {
    listenForMenuEvents().catch(() => {});
    showWindow().catch(() => {});
  }
}

start();
