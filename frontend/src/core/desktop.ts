// Desktop integration. Each plugin's page interface is loaded on first use.

export async function notify(title: string, body?: string): Promise<void> {
  const notification = await import('../plugins/notification');
  let granted = await notification.isPermissionGranted();
  if (!granted) granted = (await notification.requestPermission()) === 'granted';
  if (granted) await notification.sendNotification({ title, body });
}

export async function osLocale(): Promise<string | null> {
  const os = await import('../plugins/os');
  return os.locale();
}

export async function osType(): Promise<string> {
  const os = await import('../plugins/os');
  return os.type();
}

export async function openExternal(url: string): Promise<void> {
  const shell = await import('../plugins/shell');
  await shell.open(url);
}
